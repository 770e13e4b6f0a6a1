/*
 * Paints the grid and rectangle modes of MotionRegions and passes the mouse on to it. Drawing only
 * reads the regions; the mouse functions change them and also manage the cursor's confinement.
 * Three coordinate systems meet here: the band being dragged is in client points, stored
 * rectangles are in reference points, and the rectangles are painted in surface pixels.
 */
#include "region/MotionDraw.h"

#include <algorithm>
#include <string>

#include "platform/Cursor.h"
#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "platform/DcText.h"
#include "platform/WindowTree.h"
#include "region/ParamVideo.h"
#include "region/RegionGeometry.h"

namespace {

constexpr COLORREF kUnselected = RGB(0, 0, 255);
constexpr BYTE kCellAlpha = 100;

// Outlines the rectangle without filling it, so the picture stays visible, and writes the label
// inside at the top left. The text is red whatever the selection; only the outline's colour shows
// that.
void DrawLabelled(HDC dc, RECT r, bool selected, COLORREF selectedColor, const std::u16string& label) {
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldText = SetTextColor(dc, RGB(255, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 1, selected ? selectedColor : kUnselected);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  if (!label.empty()) DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_LEFT | DT_TOP);
  // The old objects go back in before the pen is deleted, since GDI must not delete an object
  // still selected in a DC. The caller gets its DC back as it was.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetTextColor(dc, oldText);
  SetBkMode(dc, oldMode);
}

std::u16string Number(int n) {
  std::u16string s;
  for (char c : std::to_string(n)) s += static_cast<char16_t>(c);
  return s;
}

}  // namespace

int ScaleToSurface(LONG v, int surface, int extent) {
  if (extent <= 0) return v;
  // Takes v from 0 up, with v x surface below 2^32, and drops the fraction: 352 on a 704 wide
  // extent lands at 352 x 1920 / 704 = 960 on a 1920 wide surface.
  return static_cast<int>(static_cast<std::uint32_t>(v) * static_cast<std::uint32_t>(surface) /
                          static_cast<std::uint32_t>(extent));
}

void BlendRect(HDC dc, RECT r, COLORREF color, BYTE alpha) {
  r = NormalisedRect(r);
  FillRectAlpha(dc, &r, color, alpha);
}

void DrawMotionGrid(HDC dc, SIZE grid, const MotionRegions& m) {
  const CellGrid& g = m.m_Grid;
  if (!dc || g.cols <= 0 || g.rows <= 0) return;
  // Kept as a fraction, so that a size which doesn't divide evenly spreads over the grid. Cells
  // end on the line where their neighbour begins, leaving no gaps or overlaps.
  const float w = static_cast<float>(grid.cx) / static_cast<float>(g.cols);
  const float h = static_cast<float>(grid.cy) / static_cast<float>(g.rows);
  HPEN pen = CreatePen(PS_SOLID, 1, m.m_clrLine);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int k = 0; k < g.cols; ++k) {
    MoveToEx(dc, GridLine(w, k), 0, nullptr);
    LineTo(dc, GridLine(w, k), grid.cy);
  }
  for (int k = 0; k < g.rows; ++k) {
    MoveToEx(dc, 0, GridLine(h, k), nullptr);
    LineTo(dc, grid.cx, GridLine(h, k));
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.cols; ++c)
      if (g.Cell(r, c))
        BlendRect(dc, RECT{GridLine(w, c), GridLine(h, r), GridLine(w, c + 1), GridLine(h, r + 1)}, m.m_clrRect,
                  kCellAlpha);
}

void DrawMotionRects(HDC dc, int width, int height, SIZE client, const MotionRegions& m) {
  if (!dc) return;
  const RECT& d = m.m_rcDrag;
  // Empty until the pointer has moved both ways, and again after a release, which zeroes it.
  if (d.right != d.left && d.bottom != d.top) {
    const RECT band =
        NormalisedRect(RECT{ScaleToSurface(d.left, width, client.cx), ScaleToSurface(d.top, height, client.cy),
                            ScaleToSurface(d.right, width, client.cx), ScaleToSurface(d.bottom, height, client.cy)});
    // The band is labelled with the slot it would take: with slots 0 and 1 in use it shows 3. No
    // label when all are taken.
    const int free = FirstFreeRectSlot(m.m_nMotionNum);
    DrawLabelled(dc, band, false, m.m_clrRect, free == -1 ? u"" : Number(free + 1));
  }
  for (int k = 0; k < kRectSlots; ++k) {
    if (!m.m_nMotionNum[k]) continue;
    const RECT& r = m.m_Rects[k].rc;
    DrawLabelled(dc,
                 RECT{ScaleToSurface(r.left, width, kRefWidth), ScaleToSurface(r.top, height, kRefHeight),
                      ScaleToSurface(r.right, width, kRefWidth), ScaleToSurface(r.bottom, height, kRefHeight)},
                 m.m_Rects[k].select != 0, m.m_clrRect, Number(k + 1));
  }
}

void ConfineCursor(CParamVideo& editor) {
  RECT r{};
  if (::GetWindowRect(editor.m_hWnd, &r)) ClipCursor(&r);
}

void FreeCursor() { ClipCursor(nullptr); }

void MotionPress(CParamVideo& editor, MotionRegions& m, POINT p) {
  // Two points go to Press: the message's own, which starts a band or cell drag, and the cursor's
  // position now, which rectangle selection uses.
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(editor.m_hWnd, &cursor);
  if (m.Press(editor.ClientSize(), p, cursor)) ConfineCursor(editor);
}

void MotionMove(CParamVideo& editor, MotionRegions& m, POINT p) { m.Move(editor.ClientSize(), p); }

void MotionRelease(CParamVideo& editor, MotionRegions& m) {
  // Freed whatever the mode or drag state, so the cursor can't stay confined after the button is
  // up.
  FreeCursor();
  m.Release(editor.ClientSize());
}
