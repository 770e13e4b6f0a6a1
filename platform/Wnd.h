// A small MFC-style window object over a handle. The object owns its window:
// destroying the object destroys the window. Messages reach WindowProc,
// which dispatches through the class's message map (platform/MessageMap.h);
// a class may still override WindowProc and call the base for the rest.
#pragma once
#include "platform/MessageMap.h"
#include "platform/MessageQueue.h"
#include "platform/WindowTree.h"

class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd();

  BOOL CreatePlatform(const WindowParams& params);
  BOOL DestroyWindow();
  HWND GetSafeHwnd() const { return m_hWnd; }
  bool HasWindow() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::PostMessageW(m_hWnd, msg, wParam, lParam);
  }
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessageW(m_hWnd, msg, wParam, lParam);
  }
  BOOL MoveWindow(const RECT& r, BOOL repaint = TRUE) {
    return ::MoveWindow(m_hWnd, r.left, r.top, RectWidth(r), RectHeight(r), repaint);
  }
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
  void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
  UINT_PTR SetTimer(UINT_PTR id, UINT ms) { return ::SetTimer(m_hWnd, id, ms); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

  HWND m_hWnd = nullptr;

  // The base of every class's table: handles nothing.
  static const MessageMap kMessages;

 protected:
  virtual const MessageMap& GetMessageMap() const { return kMessages; }
  // The class's handler for the message, else DefWindowProc.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // DefWindowProc for the message being handled: how a handler ends with
  // the default handling.
  LRESULT Default();
  // Called after WM_DESTROY, once the handle is gone.
  virtual void PostNcDestroy() {}

 private:
  // One per message this window is handling, innermost first: what Default()
  // hands on, and whether the object outlived the handler. A handler may run
  // a nested loop (a menu, a dialog) in which the page deletes the window's
  // object; the destructor marks every frame still on the stack, and the
  // window procedure then touches nothing of the object on its way out.
  // A handler's own code after such a loop keeps GetSafeHwnd() from before
  // it and touches `this` only while ::IsWindow(that handle) holds.
  struct Frame {
    UINT msg = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Frame* outer = nullptr;
    bool alive = true;
  };
  // The window procedure the platform calls: WindowProc inside a frame.
  LRESULT Receive(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  Frame* m_frames = nullptr;
};
