// The window tree: handles, parents and children, rectangles, visibility,
// texts. Messages and timers are in platform/MessageQueue.h, keyboard hooks
// in platform/Input.h; platform/Window.h brings all of them together.
//
// Threads. A window belongs to the thread that created it (its UI thread).
// Only that thread creates, destroys, moves, shows, re-parents or renames it
// and runs its procedure. Any thread may post to it, and any thread may read
// its geometry (GetClientRect, GetWindowRect, GetParent, IsWindow,
// IsWindowVisible): those reads are safe against the owner changing them.
//
// Surfaces. Each window has one surface lock, a small lock of its own. It
// guards the window's pixels (platform/Surface.h). A player thread draws a
// picture into pixels of its own and takes the lock only to swap them in
// (WindowPicture); the owner thread paints through device contexts, each
// drawing call holding the lock for its own duration, and composes the
// surfaces of a tree by taking each window's lock in turn, never two at
// once. The rectangle has a lock of its own under the surface lock:
// MoveWindow changes it holding both, and reading a size (GetClientRect, the
// composition) takes only the rectangle's, so it never waits for pixels.
// Nobody holding a surface lock takes another window's surface lock, sends
// a message, runs a window procedure or waits for a thread: the lock is a
// leaf, and the rectangle's lock is one below it.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// Creates the window on the calling thread, which becomes its owner, and
// runs WM_CREATE before returning. Null when the parent is not a window.
HWND CreatePlatformWindow(const WindowParams& params, WindowProcFn proc);
// WM_DESTROY to the window, then its children are destroyed; messages still
// waiting for it go to its discard handler and its timers stop.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
void SetWindowDiscardHandler(HWND hwnd, DiscardFn discard);

HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND newParent);
// Sends WM_MOVE and WM_SIZE to the window.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its parents visible
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL SetWindowTextW(HWND hwnd, const char16_t* text);
std::u16string GetWindowTextW(HWND hwnd);
std::string GetWindowClassName(HWND hwnd);
// Bottom of the z-order first: creation order, a new child on top, unless
// restacked with SetWindowZOrder.
void GetChildWindows(HWND hwnd, std::vector<HWND>* children);
// Every window without parent, in creation order (platform/WindowPos.h
// stacks them).
void ListRootWindows(std::vector<HWND>* roots);
// Places a child among its siblings: HWND_TOP, HWND_BOTTOM, or just below
// the sibling `insertAfter` (Windows' hwndInsertAfter of SetWindowPos).
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
BOOL SetWindowZOrder(HWND hwnd, HWND insertAfter);
BOOL BringWindowToTop(HWND hwnd);

namespace window_detail {
struct WindowRec;
}

// Holds a window's surface lock for its lifetime (see the top of this file).
// False when the handle names no window; a window destroyed while the lock
// is held stays readable until it is let go.
class WindowSurfaceLock {
 public:
  explicit WindowSurfaceLock(HWND hwnd);
  ~WindowSurfaceLock();
  WindowSurfaceLock(const WindowSurfaceLock&) = delete;
  WindowSurfaceLock& operator=(const WindowSurfaceLock&) = delete;

  explicit operator bool() const { return m_rec != nullptr; }
  // {0, 0, width, height}; empty for no window.
  RECT ClientRect() const;

 private:
  std::shared_ptr<window_detail::WindowRec> m_rec;
  std::unique_lock<std::mutex> m_lock;
};
