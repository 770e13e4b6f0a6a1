// The grid's mouse and window: full screen, drag-to-swap and PTZ by mouse.
// The panes post every mouse message on to the grid after handling it, with
// the coordinates in the pane's client space; a left press on a pane is
// preceded by the pane's WM_PANE_DRAG_START naming its position.
#include "common/Json.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Mouse.h"
#include "platform/Paint.h"
#include "platform/Window.h"
#include "session/EventTarget.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneLayout.h"
#include "video/PreViewDlg.h"

namespace {

// The grid shows its drag picture this long after the press.
constexpr DWORD kDragPictureMs = 200;

// The mouse-PTZ direction of a 3 x 3 cell (row, column); centre 0.
constexpr int kCellDirection[3][3] = {{5, 1, 6}, {3, 0, 4}, {7, 2, 8}};

// The third (0 to 2) that holds v in a length of n, or -1: thirds run
// (0, n/3], (n/3, 2n/3], (2n/3, n], the last one open at n for rows.
int Third(int v, int n, bool openEnd) {
  if (v <= 0) return -1;
  if (v <= n / 3) return 0;
  if (v <= 2 * n / 3) return 1;
  if (openEnd ? v < n : v <= n) return 2;
  return -1;
}

}  // namespace

int MousePtzDirectionAt(POINT p, int width, int height, int previous) {
  const int col = Third(p.x, width, false), row = Third(p.y, height, true);
  return col < 0 || row < 0 ? previous : kCellDirection[row][col];
}

LRESULT CPreViewDlg::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  // Nothing a message does may end the host.
  try {
    switch (msg) {
      case WM_PANE_DRAG_START:
        m_pressedPane = static_cast<int>(w);
        OnDragStart(static_cast<int>(w));
        return 0;
      case WM_MOUSEMOVE:
        OnGridMouseMove();
        break;
      case WM_LBUTTONUP:
        OnGridLButtonUp(l);
        break;
      case WM_PANE_DROP:
        OnDrop(w);
        return 0;
      case WM_LBUTTONDOWN:
        OnGridLButtonDown(l);
        break;
      case WM_LBUTTONDBLCLK:
        if (m_bDblFullScreen) SetFullScreen(!IsFullScreen());
        break;
      case WM_MOUSEWHEEL:
        OnGridWheel(w);
        break;
      default:
        break;
    }
    return CWnd::WindowProc(msg, w, l);
  } catch (const std::exception&) { return 0; }
}

void CPreViewDlg::SetFullScreen(BOOL on) { m_host.SetFullScreen(on != 0, m_owner); }

int CPreViewDlg::HitTestWindow(POINT screen) const { return m_host.HitTest(screen); }

void CPreViewDlg::OnDragStart(int position) {
  if (m_host.WindowsPerPage() == 1 || ZoomAll() || m_bRegionDrawAll || !m_bDragable) return;
  SetCapture(m_hWnd);
  m_dragStartTick = GetTickCount();
  m_bDragging = 1;
  m_dragSource = position & 0xFF;
}

void CPreViewDlg::OnGridMouseMove() {
  if (!m_bDragging || ZoomAll() || m_bRegionDrawAll) return;
  if (GetTickCount() - m_dragStartTick > kDragPictureMs) SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
}

void CPreViewDlg::OnGridLButtonUp(LPARAM) {
  if (m_bDragging) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ReleaseCapture();
    RECT window{};
    GetWindowRect(&window);
    if (cursor.x >= window.left && cursor.x < window.right && cursor.y >= window.top && cursor.y < window.bottom) {
      PostMessage(WM_PANE_DROP, static_cast<WPARAM>(static_cast<std::intptr_t>(HitTestWindow(cursor))), 0);
    } else {
      m_bDragging = 0;
      SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
  }
  // Only a press that started a PTZ move stops one.
  if (m_bMousePtz && m_ptzStarted && m_ptzDirection > 0) PostPtz(m_ptzDirection, 1);
  m_ptzStarted = false;
}

void CPreViewDlg::OnDrop(WPARAM w) {
  if (!m_bDragging || ZoomAll() || m_bRegionDrawAll) return;
  m_dragStartTick = GetTickCount();
  const int target = static_cast<int>(static_cast<std::intptr_t>(w));
  m_dropTarget = target & 0xFF;
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  m_bDragging = 0;
  if (target < 0 || target == m_dragSource || target >= m_videoNums || m_dragSource >= m_videoNums) return;
  m_host.Swap(m_dragSource, target);
}

void CPreViewDlg::OnGridLButtonDown(LPARAM l) {
  const int pressed = m_pressedPane;
  m_pressedPane = -1;
  m_ptzStarted = false;
  if (!m_bMousePtz || ZoomAll() || m_bRegionDrawAll) return;
  ReleaseCapture();
  // The thirds are those of the pane pressed; a press beside every pane
  // moves nothing.
  CBasicVideoDlg* pane = pressed >= 0 ? PaneAt(pressed) : nullptr;
  if (!pane || !pane->HasWindow()) return;
  RECT r{};
  pane->GetWindowRect(&r);
  m_ptzDirection = MousePtzDirectionAt(PointFromLParam(l), RectWidth(r), RectHeight(r), m_ptzDirection);
  if (m_ptzDirection > 0) {
    PostPtz(m_ptzDirection, 0);
    m_ptzStarted = true;
  }
}

void CPreViewDlg::OnGridWheel(WPARAM w) {
  if (!m_bMousePtz || ZoomAll() || m_bRegionDrawAll) return;
  const auto delta = static_cast<short>(HighWord(w));
  if (delta > 0) PostPtz(11, 0);
  else if (delta < 0) PostPtz(12, 0);
}

void CPreViewDlg::PostPtz(int type, int flag) {
  Json::Value event(Json::objectValue);
  event["MainType"] = 1;
  event["SubType"] = 135;
  event["Type"] = type;
  event["Flag"] = flag;
  PostJsonTextToControl(m_owner, PrepareJsonEvent(event).text);
}

GridAnswer CPreViewDlg::SetMousePtz(std::optional<bool> on) {
  if (!on) return GridAnswer::Code(1);
  m_bMousePtz = *on ? 1 : 0;
  return GridAnswer::Code(0);
}
