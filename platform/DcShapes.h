// Lines, shapes and fills on a device context (platform/Dc.h), with the
// pixel rules of the Windows device context: a line leaves out its last
// point; Rectangle and Ellipse outline with the pen inside right - 1 and
// bottom - 1 and fill with the brush; FillRect covers right and bottom
// exclusive. Pens of width 1 draw styled: PS_DASH 18 on 6 off, PS_DOT 3 on
// 3 off, PS_DASHDOT 9, 6, 3, 6, the gaps in the background colour when the
// background mode is OPAQUE; wider pens draw solid with round ends.
#pragma once
#include "platform/Gdi.h"

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);  // alternate fill
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Blends `color` at `alpha` (0 transparent to 255 opaque) over the rectangle.
BOOL FillRectAlpha(HDC dc, const RECT* rect, COLORREF color, BYTE alpha);
