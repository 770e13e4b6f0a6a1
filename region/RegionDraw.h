// The rule editors' drawing primitives, for DrawRegions (recorded on the
// window's thread as the panes' overlay). Each makes and frees its own pens and brushes and does nothing
// on a null context.
#pragma once
#include "platform/Gdi.h"

constexpr COLORREF kRegionRed = RGB(255, 0, 0);
constexpr COLORREF kRegionYellow = RGB(255, 255, 0);
constexpr COLORREF kRegionCyan = RGB(0, 255, 255);

// A solid 2-pixel line in `color`; the previous pen is selected again.
void DrawLine(HDC dc, COLORREF color, int x1, int y1, int x2, int y2);
// Four red lines round the box, clockwise from the top left.
void DrawBoxFrame(HDC dc, int left, int top, int right, int bottom);
// The four edges of a rectangle in a pen of the colour and width.
void DrawRectOutline(HDC dc, const RECT& r, COLORREF color, int width);
// A hollow rectangle in a pen of the colour and width: the right and bottom
// edges lie one pixel inside, as a filled rectangle's would.
void DrawHollowRect(HDC dc, const RECT& r, COLORREF color, int width);
// The yellow tick of a selected rule's check box.
void DrawCheckMark(HDC dc, int left, int top, int right, int bottom);
// A red-filled ellipse in the box, outlined with the context's pen.
void DrawHandle(HDC dc, const RECT& box);
// index + 1 in a red circle, the text centred at the top of the box.
void DrawRuleNumber(HDC dc, int index, const RECT& box);
