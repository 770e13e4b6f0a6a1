/*
 * Hands mouse messages, with the current client size, to m_Region, which keeps the one rectangle
 * in reference coordinates. Drawing scales that rectangle to client pixels and blends it over the
 * picture. A press confines the cursor before the region sees it, and the release frees it again,
 * so the two handlers must stay paired.
 */
#include "region/RoiParamVideo.h"

#include "platform/Cursor.h"
#include "region/EditorFactory.h"
#include "region/MotionDraw.h"
#include "region/RegionDraw.h"
#include "region/RegionRead.h"

namespace {

const EditorRegistration kRoiParamVideoRow{
    8, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CRoiParamVideo>(); }};

// Multiplies in 64 bits before dividing, which truncates: 352 of 704 in a client 1001 wide gives
// 500.
int ToClient(LONG v, int client, int ref) { return static_cast<int>(static_cast<long long>(client) * v / ref); }

}  // namespace

CRoiParamVideo::CRoiParamVideo(int pageType, const RectKeys& keys) : m_Region(keys) { m_nPageType = pageType; }

void CRoiParamVideo::LoadRegions(const Json::Value& data) { m_Region.Load(data); }

CString CRoiParamVideo::GetRegionsJson() { return RegionsAnswer(m_Region.Regions()); }

void CRoiParamVideo::DrawRegions(HDC dc, int, int, int, int) {
  const SIZE client = ClientSize();
  const RECT& r = m_Region.m_rcRegion;
  // A rectangle without width or height draws nothing.
  if (!dc || client.cx <= 0 || client.cy <= 0 || r.right == r.left || r.bottom == r.top) return;
  const int rw = m_Region.m_nRefWidth, rh = m_Region.m_nRefHeight;
  BlendRect(dc,
            RECT{ToClient(r.left, client.cx, rw), ToClient(r.top, client.cy, rh), ToClient(r.right, client.cx, rw),
                 ToClient(r.bottom, client.cy, rh)},
            kRegionRed, 50);
}

void CRoiParamVideo::OnMouseMove(UINT flags, POINT point) {
  SetCursor(LoadCursorW(nullptr, m_Region.Move(ClientSize(), point, flags)));
}

void CRoiParamVideo::OnLButtonDown(UINT, POINT point) {
  ConfineCursor(*this);
  m_Region.Press(ClientSize(), point);
}

void CRoiParamVideo::OnLButtonUp(UINT, POINT) {
  FreeCursor();
  m_Region.Release();
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// TRUE keeps default handling from replacing the pointer that OnMouseMove set.
BOOL CRoiParamVideo::OnSetCursor(HWND, UINT, UINT) { return m_Region.m_bOwnCursor ? TRUE : FALSE; }
