#include "video/ViewPlace.h"

#include "platform/Window.h"

void ShowView(CWnd& view, bool show) {
  if (!view.HasWindow()) return;
  if (!show) {
    view.ShowWindow(SW_HIDE);
    return;
  }
  // Raised among its siblings: a view shown under another would show
  // nothing and get no mouse.
  SetWindowPos(view.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void EnterFullScreen(CWnd& view, HWND owner, RECT& saved) {
  view.GetClientRect(&saved);
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  view.ShowWindow(SW_HIDE);
  if (owner) SetFocus(owner);
  // The platform has no desktop window: a window without a parent is a
  // top-level one on the screen.
  ::SetParent(view.m_hWnd, nullptr);
  SetForegroundWindow(view.m_hWnd);
  SetWindowPos(view.m_hWnd, HWND_TOPMOST, 0, 0, cx, cy, SWP_SHOWWINDOW);
}

void LeaveFullScreen(CWnd& view, HWND owner, const RECT& saved) {
  SetWindowPos(view.m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetParent(view.m_hWnd, owner);
  view.ShowWindow(SW_SHOW);
  ::MoveWindow(view.m_hWnd, saved.left, saved.top, saved.right, saved.bottom, TRUE);
}
