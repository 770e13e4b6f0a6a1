// The mouse cursor: its screen position, the clip that keeps it in a
// rectangle, and its shape. Shapes are the system's stock cursors by id;
// the current one is readable, so tests and the display see what a window
// chose in WM_SETCURSOR.
#pragma once
#include "platform/WinTypes.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

// Stock cursor ids (LoadCursorW with a null module).
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;

// Null for an id that names no stock cursor.
HCURSOR LoadCursorW(HINSTANCE module, int id);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous one
HCURSOR GetCursor();
// The stock id of a cursor, 0 for none: what tests and the display compare.
int CursorId(HCURSOR cursor);

// The cursor a window shows in its client area by default (its class
// cursor); the arrow unless set.
HCURSOR GetWindowCursor(HWND hwnd);
void SetWindowCursor(HWND hwnd, HCURSOR cursor);

BOOL GetCursorPos(POINT* point);
// Moves the cursor, kept inside the clip rectangle.
BOOL SetCursorPos(int x, int y);
// Null frees the cursor; the rectangle is in screen coordinates.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);

BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
