/*
 * Connects the page type 5 editor to PrivacyZones: mouse events go into m_Zones in client
 * coordinates, and DrawRegions reads the resulting state and scales it to the drawing surface.
 * Stored areas are scaled from the reference size, the band still being drawn from the client
 * size. A press confines the cursor, and the button's release frees it and then lets m_Zones store
 * the band.
 */
#include "region/PrivacyZoneVideo.h"

#include "platform/Cursor.h"
#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "region/EditorFactory.h"
#include "region/MotionDraw.h"
#include "region/RegionDraw.h"
#include "region/RegionGeometry.h"
#include "region/RegionRead.h"

namespace {

const EditorRegistration kPrivacyZoneVideoRow{
    5, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CPrivacyZoneVideo>(); }};

constexpr COLORREF kGridLine = RGB(0, 128, 64);
constexpr COLORREF kMaskGreen = RGB(0, 255, 0);

void Outline(HDC dc, const RECT& r, COLORREF color, int width) {
  HPEN pen = CreatePen(PS_SOLID, width, color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // The hollow brush leaves the picture inside the frame visible. Both old objects go back before
  // the pen is deleted, since a GDI object must not be deleted while selected.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawCoverArea(HDC dc, const RECT& r, bool selected) {
  BlendRect(dc, r, kRegionRed, 100);
  if (selected) Outline(dc, r, kRegionYellow, 2);
}

void DrawMaskAreaFrame(HDC dc, const RECT& r, bool selected) {
  DrawRectOutline(dc, r, selected ? kRegionYellow : kMaskGreen, selected ? 2 : 1);
}

}  // namespace

CPrivacyZoneVideo::CPrivacyZoneVideo() { m_nPageType = 5; }

void CPrivacyZoneVideo::LoadRegions(const Json::Value& data) { m_Zones.Load(data); }

CString CPrivacyZoneVideo::GetRegionsJson() { return RegionsAnswer(m_Zones.Regions()); }

void CPrivacyZoneVideo::DrawRegions(HDC dc, int width, int height, int, int) {
  if (!dc) return;
  if (m_Zones.m_nShelterMode == 1) {
    MotionRegions grid;  // the grid as the motion editor draws it from the surface
    grid.m_Grid = m_Zones.m_Grid;
    grid.m_clrLine = kGridLine;
    DrawMotionGrid(dc, SIZE{width, height}, grid);
    return;
  }
  if (m_Zones.m_nShelterMode != 0) return;
  const SIZE client = ClientSize();
  const RECT& d = m_Zones.m_rcDrag;
  // The band is in client pixels; without a width or a height, as after a plain click, nothing is
  // drawn.
  if (d.right != d.left && d.bottom != d.top) {
    const RECT band =
        NormalisedRect(RECT{ScaleToSurface(d.left, width, client.cx), ScaleToSurface(d.top, height, client.cy),
                            ScaleToSurface(d.right, width, client.cx), ScaleToSurface(d.bottom, height, client.cy)});
    // With masks, FirstFreeArea gives the area fixed at the press, so the band already looks like
    // the area it will become.
    if (m_Zones.MaskMode() && m_Zones.FirstFreeArea() > 3) DrawMaskAreaFrame(dc, band, false);
    else DrawCoverArea(dc, band, false);
  }
  for (int k = 0; k < kCoverAreas; ++k) {
    if (!m_Zones.m_nCoverSwitch[k]) continue;
    const RECT& a = m_Zones.m_Areas[k].rc;
    const RECT r{ScaleToSurface(a.left, width, m_nRefWidth), ScaleToSurface(a.top, height, m_nRefHeight),
                 ScaleToSurface(a.right, width, m_nRefWidth), ScaleToSurface(a.bottom, height, m_nRefHeight)};
    if (m_Zones.IsMask(k)) DrawMaskAreaFrame(dc, r, m_Zones.m_Areas[k].select != 0);
    else DrawCoverArea(dc, r, m_Zones.m_Areas[k].select != 0);
  }
}

void CPrivacyZoneVideo::OnMouseMove(UINT, POINT point) {
  // Zero means the zones have no opinion, so the current cursor stays.
  if (int cursor = m_Zones.Move(ClientSize(), point)) SetCursor(LoadCursorW(nullptr, cursor));
}

void CPrivacyZoneVideo::OnLButtonDown(UINT, POINT point) {
  ConfineCursor(*this);
  m_Zones.Press(ClientSize(), point);
}

void CPrivacyZoneVideo::OnLButtonUp(UINT, POINT) {
  FreeCursor();
  m_Zones.Release(ClientSize());
}

// TRUE ends the handling of the cursor message, so the default cursor does not replace the sizing
// one.
BOOL CPrivacyZoneVideo::OnSetCursor(HWND, UINT, UINT) { return m_Zones.m_bOwnCursor ? TRUE : FALSE; }
