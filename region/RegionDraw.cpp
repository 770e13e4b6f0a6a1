/*
 * Draws the editors' lines, frames, handles and numbers with GDI. Shapes are either built from
 * DrawLine or use a pen or brush made for the call, which is deleted once the previous object is
 * selected again. The device context thus gets its pen and brush back, but its current position or
 * text colour may have changed.
 */
#include "region/RegionDraw.h"

#include <string>

#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "platform/DcText.h"

void DrawLine(HDC dc, COLORREF color, int x1, int y1, int x2, int y2) {
  if (!dc) return;
  HPEN pen = CreatePen(PS_SOLID, 2, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawBoxFrame(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return;
  DrawLine(dc, kRegionRed, left, top, right, top);
  DrawLine(dc, kRegionRed, right, top, right, bottom);
  DrawLine(dc, kRegionRed, right, bottom, left, bottom);
  DrawLine(dc, kRegionRed, left, bottom, left, top);
}

// Needs a valid dc, as it makes no check of its own. The lines run along right and bottom
// themselves, whereas Rectangle stops one pixel short of them.
void DrawRectOutline(HDC dc, const RECT& r, COLORREF color, int width) {
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.left, r.bottom);
  LineTo(dc, r.left, r.top);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawHollowRect(HDC dc, const RECT& r, COLORREF color, int width) {
  if (!dc) return;
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawCheckMark(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return;
  // The corner of the tick is at mid-width near the bottom: a box from 0,0 to 20,20 gives 2,10 to
  // 10,18 to 18,2.
  const int mx = left + (right - left) / 2, my = top + (bottom - top) / 2;
  DrawLine(dc, kRegionYellow, left + 2, my, mx, bottom - 2);
  DrawLine(dc, kRegionYellow, mx, bottom - 2, right - 2, top + 2);
}

void DrawHandle(HDC dc, const RECT& box) {
  if (!dc) return;
  HBRUSH brush = CreateSolidBrush(kRegionRed);
  HGDIOBJ old = SelectObject(dc, brush);
  // The brush fills the ellipse; its outline uses whatever pen the dc already holds.
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void DrawRuleNumber(HDC dc, int index, const RECT& box) {
  if (!dc) return;
  HPEN pen = CreatePen(PS_SOLID, 1, kRegionRed);
  HGDIOBJ old = SelectObject(dc, pen);
  Ellipse(dc, box.left, box.top, box.right, box.bottom);
  const std::string digits = std::to_string(index + 1);
  // Decimal digits have the same codes in UTF-16, so copying them one by one is a full conversion.
  const std::u16string text(digits.begin(), digits.end());
  SetTextColor(dc, kRegionRed);
  // DrawTextW takes a writable rectangle, so it gets a copy of the const box.
  RECT r = box;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_TOP);
  SelectObject(dc, old);
  DeleteObject(pen);
}
