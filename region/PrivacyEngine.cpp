/*
 * Draws the privacy zones and passes the mouse on to them. Shelter mode 1 shows a grid; mode 0
 * shows the rectangle being dragged and, over it, the areas that are switched on; other modes show
 * nothing. m_Zones holds the state that Draw reads. Press confines the cursor until Release frees
 * it, so the two belong together.
 */
#include "region/PrivacyEngine.h"

#include "platform/Cursor.h"
#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "region/MotionDraw.h"
#include "region/RegionDraw.h"
#include "region/RegionGeometry.h"

namespace {

constexpr COLORREF kGridLine = RGB(0, 128, 64);
constexpr COLORREF kMaskGreen = RGB(0, 255, 0);

void DrawCoverArea(HDC dc, const RECT& r, bool selected) {
  BlendRect(dc, r, kRegionRed, 100);
  if (selected) DrawHollowRect(dc, r, kRegionYellow, 2);
}

void DrawMaskAreaFrame(HDC dc, const RECT& r, bool selected) {
  DrawRectOutline(dc, r, selected ? kRegionYellow : kMaskGreen, selected ? 2 : 1);
}

}  // namespace

void PrivacyEngine::Draw(HDC dc, int width, int height, CParamVideo& editor) {
  if (!dc) return;
  if (m_Zones.m_nShelterMode == 1) {
    MotionRegions grid;  // the grid as the motion editor draws it from the surface
    grid.m_Grid = m_Zones.m_Grid;
    grid.m_clrLine = kGridLine;
    DrawMotionGrid(dc, SIZE{width, height}, grid);
    return;
  }
  if (m_Zones.m_nShelterMode != 0) return;
  const SIZE client = editor.ClientSize();
  const RECT& d = m_Zones.m_rcDrag;
  // Without width or height there is no band to show. The test is for inequality because a drag to
  // the upper left has right below left; NormalisedRect orders the edges afterwards.
  if (d.right != d.left && d.bottom != d.top) {
    const RECT band =
        NormalisedRect(RECT{ScaleToSurface(d.left, width, client.cx), ScaleToSurface(d.top, height, client.cy),
                            ScaleToSurface(d.right, width, client.cx), ScaleToSurface(d.bottom, height, client.cy)});
    // In mask mode, a first free index of 4 or more shows the band as a mask frame, otherwise as a
    // filled cover.
    if (m_Zones.MaskMode() && m_Zones.FirstFreeArea() > 3) DrawMaskAreaFrame(dc, band, false);
    else DrawCoverArea(dc, band, false);
  }
  for (int k = 0; k < kCoverAreas; ++k) {
    if (!m_Zones.m_nCoverSwitch[k]) continue;
    const RECT& a = m_Zones.m_Areas[k].rc;
    // Stored areas are in reference coordinates, while the band above is in client ones, hence the
    // different divisor. On a surface half the reference width, left 200 is drawn at 100.
    const RECT r{ScaleToSurface(a.left, width, editor.m_nRefWidth), ScaleToSurface(a.top, height, editor.m_nRefHeight),
                 ScaleToSurface(a.right, width, editor.m_nRefWidth),
                 ScaleToSurface(a.bottom, height, editor.m_nRefHeight)};
    if (m_Zones.IsMask(k)) DrawMaskAreaFrame(dc, r, m_Zones.m_Areas[k].select != 0);
    else DrawCoverArea(dc, r, m_Zones.m_Areas[k].select != 0);
  }
}

void PrivacyEngine::Move(CParamVideo& editor, POINT point, UINT) {
  if (int cursor = m_Zones.Move(editor.ClientSize(), point)) SetCursor(LoadCursorW(nullptr, cursor));
}

void PrivacyEngine::Press(CParamVideo& editor, POINT point, UINT) {
  ConfineCursor(editor);
  m_Zones.Press(editor.ClientSize(), point);
}

void PrivacyEngine::Release(CParamVideo& editor, POINT) {
  FreeCursor();
  m_Zones.Release(editor.ClientSize());
}
