// Inside the window module only (WindowTree.cpp, MessageQueue.cpp): the
// record behind a handle and the queue of the thread that owns it.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "platform/WindowTree.h"

typedef struct _cairo_surface cairo_surface_t;

namespace window_detail {

struct ThreadQueue;

struct WindowRec {
  // Fixed at creation.
  HWND handle = nullptr;
  std::string className;
  WindowProcFn proc;
  std::shared_ptr<ThreadQueue> queue;
  // The tree, under the handle table's lock.
  HWND parent = nullptr;
  std::vector<HWND> children;
  // Pixels and the area waiting to be painted, under the window's surface
  // lock. The surface is made at the client size on first use and dropped
  // when the size changes.
  std::mutex surfaceMu;
  // The rectangle, written under both locks (surface lock first) and read
  // under either: reading a size (Rect) never waits for pixels being copied.
  std::mutex rectMu;
  RECT rect{};
  cairo_surface_t* surface = nullptr;
  RECT update{};  // empty when nothing waits to be painted
  bool updateErase = false;
  // Bumped whenever the pixels change (any thread): composition and the
  // display read it to know what to redraw.
  std::atomic<std::uint64_t> changes{0};
  // Filled in by WM_ERASEBKGND's default handling; CLR_INVALID for none.
  std::atomic<COLORREF> background{CLR_INVALID};
  std::atomic<bool> visible{true};
  std::atomic<bool> destroyed{false};
  // The owner thread's alone.
  std::u16string text;
  DiscardFn discard;

  RECT Rect() {
    std::lock_guard lock(rectMu);
    return rect;
  }

  ~WindowRec();
  // A window made without a procedure gets the default handling.
  LRESULT Call(UINT msg, WPARAM wParam, LPARAM lParam);
};

// The live window behind a handle; null when there is none (handles are
// never reused, so a stale handle simply stops resolving).
std::shared_ptr<WindowRec> Find(HWND hwnd);
// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
// Takes the window's waiting messages and timers off its queue; the messages
// go to its discard handler (a cross-thread send gets 0).
void DropQueued(const std::shared_ptr<WindowRec>& rec);
// Puts the window on its thread's list of windows to paint (any thread).
void QueuePaint(const std::shared_ptr<WindowRec>& rec);
// Takes the window off that list.
void UnqueuePaint(WindowRec& rec);
// The window's pixels changed (any thread): the first change since the
// owner's host last looked wakes it (MessageQueueWakeupFd).
void NoteDamage(const WindowRec& rec);
// The window's surface at its client size, made when missing. Called with
// the surface lock held; null for an empty client area.
cairo_surface_t* EnsureSurface(WindowRec& rec);

}  // namespace window_detail
