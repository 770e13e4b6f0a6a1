#include "platform/Wnd.h"

#include "platform/DefWindowProc.h"

const MessageMap CWnd::kMessages{nullptr, {}};

CWnd::~CWnd() {
  if (m_hWnd) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

BOOL CWnd::CreatePlatform(const WindowParams& params) {
  if (m_hWnd) return FALSE;
  HWND h = CreatePlatformWindow(params, [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (!m_hWnd) m_hWnd = hwnd;  // WM_CREATE arrives before the call returns
    // Kept for Default(); a handler that sends to itself nests.
    Current outer = m_current;
    m_current = Current{msg, w, l};
    LRESULT r = WindowProc(msg, w, l);
    m_current = outer;
    if (msg == WM_DESTROY) {
      m_hWnd = nullptr;
      PostNcDestroy();
    }
    return r;
  });
  m_hWnd = h;
  return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (const MessageEntry* entry = GetMessageMap().Find(msg)) return entry->call(*this, wParam, lParam);
  return DefWindowProc(msg, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? ::DefWindowProcW(m_hWnd, msg, wParam, lParam) : 0;
}

LRESULT CWnd::Default() { return DefWindowProc(m_current.msg, m_current.wParam, m_current.lParam); }
