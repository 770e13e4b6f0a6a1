// Device contexts: a drawing state (pen, brush, font, colours, background
// mode, current position, clip) over a target's pixels. Targets: a window
// (GetDC, BeginPaint in platform/Paint.h), a memory DC with a selected
// bitmap, any cairo image surface (CreateSurfaceDC), or the screen, which
// has metrics but no pixels. Shapes are drawn without antialiasing and
// 1-pixel pens pixel-exactly, as the Windows device context draws them;
// text is antialiased (platform/DcText.h).
#pragma once
#include "platform/GdiObjects.h"

HDC GetDC(HWND hwnd);  // null hwnd: the screen
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A DC that draws on `surface` (an image surface, referenced while the DC
// lives) without taking any lock: the caller keeps the surface to itself
// meanwhile, e.g. a player thread holding WindowPixels or its own bitmap.
HDC CreateSurfaceDC(cairo_surface_t* surface);

// The previous object of the same kind; null for a bad DC or object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, int kind);
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;
// SaveDC returns the saved level (from 1), 0 on failure; RestoreDC takes a
// level or a negative count back from the newest.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);

// Clipping, in the DC's coordinates. IntersectClipRect narrows the clip;
// SelectClipRect replaces it (null: no clip but the target's edges).
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int SelectClipRect(HDC dc, const RECT* rect);
int GetClipBox(HDC dc, RECT* rect);

// Screen metrics: 96 pixels per inch and 1920 x 1080 unless a test or host
// sets them.
int GetDeviceCaps(HDC dc, int index);
void SetScreenMetrics(int width, int height, int dpi);

COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside or no pixels
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
