// Windows, per-thread message queues, timers and keyboard hooks.
//
// A window belongs to the thread that created it; messages posted to it from
// any thread wait in that thread's queue until the thread pumps. Hosts run
// RunMessageLoop(); tests pump explicitly with PumpUntil().
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include "platform/WinTypes.h"

using WindowProcFn = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
// Called on the window's thread for each message posted to a window that was
// destroyed before the message could be delivered, so that a payload the
// message owns is not lost.
using DiscardFn = std::function<void(UINT, WPARAM, LPARAM)>;

struct WindowParams {
  HWND parent = nullptr;
  RECT rect{};  // relative to the parent's client area; screen for top-level
  bool visible = true;
  std::u16string text;
  std::string className;
};

HWND CreatePlatformWindow(const WindowParams& params, WindowProcFn proc);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
void SetWindowDiscardHandler(HWND hwnd, DiscardFn discard);

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the window procedure directly on the window's own thread; from another
// thread it waits until the owner thread has pumped the message.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND newParent);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its parents visible
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL SetWindowTextW(HWND hwnd, const char16_t* text);
std::u16string GetWindowTextW(HWND hwnd);
std::string GetWindowClassName(HWND hwnd);
void GetChildWindows(HWND hwnd, std::vector<HWND>* children);  // in creation order

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void* unused = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Test seam: whether a timer is set, and delivering it now.
bool HasTimer(HWND hwnd, UINT_PTR id);
bool FireTimerNow(HWND hwnd, UINT_PTR id);

DWORD GetCurrentThreadId();

// Message pumping on the calling thread.
int PumpMessages();  // delivers what is waiting and the timers that are due
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
int RunMessageLoop();  // until PostQuitMessage; returns its code

// Keyboard hooks (WH_KEYBOARD only), per thread, newest first.
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
int KeyboardHookCount();
// Test and host seam: runs the calling thread's keyboard hook chain as the
// system would for one key event. `keyData` as the hook's lParam.
LRESULT InjectKeyboardHook(int code, WPARAM virtualKey, LPARAM keyData);
// A key press or release with the key data a real keyboard gives.
void InjectKey(WPARAM virtualKey, bool release);

// A small MFC-style window object over a handle. The object owns its window:
// destroying the object destroys the window.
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

  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return ::PostMessageW(m_hWnd, msg, wParam, lParam); }
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return ::SendMessageW(m_hWnd, msg, wParam, lParam); }
  BOOL MoveWindow(const RECT& r, BOOL repaint = TRUE) { return ::MoveWindow(m_hWnd, r.left, r.top, RectWidth(r), RectHeight(r), repaint); }
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
  void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
  UINT_PTR SetTimer(UINT_PTR id, UINT ms) { return ::SetTimer(m_hWnd, id, ms); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

  HWND m_hWnd = nullptr;

 protected:
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Called after WM_DESTROY, once the handle is gone.
  virtual void PostNcDestroy() {}
};
