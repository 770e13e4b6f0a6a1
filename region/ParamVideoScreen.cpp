// The editor on the screen: its size, full screen, and drawing on the
// player's pictures.
#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "platform/Window.h"
#include "region/EditorRoutes.h"
#include "region/ParamVideo.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneRegistry.h"

Routes<CParamVideo>& EditorRoutes() {
  // Never destroyed: a control may go during exit handlers, after
  // function-local statics are gone, and still close its routes.
  static auto* routes = new Routes<CParamVideo>();
  return *routes;
}

void CParamVideo::DrawCallback(void* dc, int32_t width, int32_t height, void* user, int32_t a, int32_t b) {
  EditorRoutes().Reach(RouteOfContext(user),
                       [&](CParamVideo& editor) { editor.DrawOnSurface(static_cast<HDC>(dc), width, height, a, b); });
}

void CParamVideo::DrawOnSurface(HDC dc, int width, int height, int a, int b) {
  if (!dc) return;
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, OPAQUE);
  {
    RegionLock lock = LockRegions();
    DrawRegions(dc, width, height, a, b);
  }
  RestoreDC(dc, saved);
}

void CParamVideo::OnSize(UINT, int cx, int cy) {
  m_clientSize = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32 | static_cast<std::uint32_t>(cy);
  RECT client{};
  GetClientRect(&client);
  for (auto& pane : m_host.Panes()) pane->MoveWindow(client, TRUE);
}

LRESULT CParamVideo::OnDoubleClick(WPARAM w, LPARAM l) {
  {
    RegionLock lock = LockRegions();
    OnLButtonDblClk(static_cast<UINT>(w), PointFromLParam(l));
  }
  // Outside the lock: the stream change stops a player, whose stop waits
  // for a draw callback that may be waiting for the lock.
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
