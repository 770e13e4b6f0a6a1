// Inside the window module only (WindowTree.cpp, MessageQueue.cpp): the
// record behind a handle and the queue of the thread that owns it.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WindowTree.h"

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
  // Geometry (and later the surface), under the window's surface lock.
  std::mutex surfaceMu;
  RECT rect{};
  std::atomic<bool> visible{true};
  std::atomic<bool> destroyed{false};
  // The owner thread's alone.
  std::u16string text;
  DiscardFn discard;

  LRESULT Call(UINT msg, WPARAM wParam, LPARAM lParam) { return proc ? proc(handle, msg, wParam, lParam) : 0; }
};

// The live window behind a handle; null when there is none (handles are
// never reused, so a stale handle simply stops resolving).
std::shared_ptr<WindowRec> Find(HWND hwnd);
// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
// Takes the window's waiting messages and timers off its queue; the messages
// go to its discard handler (a cross-thread send gets 0).
void DropQueued(const std::shared_ptr<WindowRec>& rec);

}  // namespace window_detail
