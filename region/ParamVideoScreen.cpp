// The editor on the screen: its size, full screen, and what it draws over
// the panes' pictures, published as their overlays.
#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "platform/Window.h"
#include "region/ParamVideo.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneRegistry.h"

void CParamVideo::DrawOnSurface(HDC dc, int width, int height, int a, int b) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, OPAQUE);
  DrawRegions(dc, width, height, a, b);
  RestoreDC(dc, saved);
}

void CParamVideo::PublishOverlays() {
  m_timeDrawn = PlayedTimeText();
  for (auto& pane : m_host.Panes()) pane->PublishOverlay();
}

void CParamVideo::OnTimer(UINT_PTR id) {
  if (id == kClockTimer && PlayedTimeText() != m_timeDrawn) PublishOverlays();
}

void CParamVideo::OnSize(UINT, int cx, int cy) {
  m_clientSize = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32 | static_cast<std::uint32_t>(cy);
  RECT client{};
  GetClientRect(&client);
  for (auto& pane : m_host.Panes()) pane->MoveWindow(client, TRUE);
}

LRESULT CParamVideo::OnDoubleClick(WPARAM w, LPARAM l) {
  OnLButtonDblClk(static_cast<UINT>(w), PointFromLParam(l));
  PublishOverlays();
  if (m_nPageType == kPlainEditorPageType && m_bSupportFull) SetFullScreen(!FullScreen());
  return Default();
}

void CParamVideo::SetFullScreen(bool on) {
  if (m_host.Count() == 0 || on == FullScreen()) return;
  // The whole screen shows the main stream; the place in the page the sub
  // stream.
  if (CBasicVideoDlg* pane = Pane(m_nCurChannel)) pane->ChangeStream(on ? 0 : 1);
  m_host.SetFullScreen(on, m_pOwner);
}
