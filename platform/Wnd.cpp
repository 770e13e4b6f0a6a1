#include "platform/Wnd.h"

#include "platform/DefWindowProc.h"

const MessageMap CWnd::kMessages{nullptr, {}};

CWnd::~CWnd() {
  if (m_hWnd) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  for (Frame* f = m_frames; f; f = f->outer) f->alive = false;
}

BOOL CWnd::CreatePlatform(const WindowParams& params) {
  if (m_hWnd) return FALSE;
  // The platform keeps the procedure, not the object: it may outlive `this`.
  HWND h = CreatePlatformWindow(
      params, [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT { return Receive(hwnd, msg, w, l); });
  m_hWnd = h;
  return h ? TRUE : FALSE;
}

LRESULT CWnd::Receive(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (!m_hWnd) m_hWnd = hwnd;  // WM_CREATE arrives before the call returns
  // A handler that sends to itself nests: the frames stack. The frame goes
  // on every way out, a throw included, but never through an object that
  // was deleted inside its own message.
  Frame frame{msg, w, l, m_frames};
  m_frames = &frame;
  struct Pop {
    CWnd& wnd;
    const Frame& frame;
    ~Pop() {
      if (frame.alive) wnd.m_frames = frame.outer;
    }
  };
  LRESULT r;
  {
    const Pop pop{*this, frame};
    r = WindowProc(msg, w, l);
  }
  if (!frame.alive) return r;
  if (msg == WM_DESTROY) {
    m_hWnd = nullptr;
    PostNcDestroy();
  }
  return r;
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

LRESULT CWnd::Default() {
  const Frame current = m_frames ? *m_frames : Frame{};
  return DefWindowProc(current.msg, current.wParam, current.lParam);
}
