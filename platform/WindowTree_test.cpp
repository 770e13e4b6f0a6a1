// Geometry read from another thread while the owner moves and re-parents:
// every read is one whole rectangle the owner set, never a torn mix. Run
// under ThreadSanitizer in CI.
#include "platform/WindowTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/MessageQueue.h"

namespace {

// Sizes the owner switches between; each height tells its width.
constexpr int kHeightFor(int width) { return width / 2 + 1; }

bool Whole(const RECT& client) {
  return client.left == 0 && client.top == 0 && client.bottom == kHeightFor(client.right);
}

TEST(WindowTree, GeometryReadsFromAnotherThreadAreWhole) {
  WindowParams parentParams;
  parentParams.rect = {10, 20, 410, 320};
  HWND parentA = CreatePlatformWindow(parentParams, nullptr);
  parentParams.rect = {100, 200, 500, 500};
  HWND parentB = CreatePlatformWindow(parentParams, nullptr);
  WindowParams paneParams;
  paneParams.parent = parentA;
  paneParams.rect = {0, 0, 100, kHeightFor(100)};
  HWND pane = CreatePlatformWindow(paneParams, nullptr);

  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, reads{0};
  // A player's thread: reads the size it would draw at, under the surface
  // lock and without it, and the pane's place on the screen.
  std::thread player([&] {
    while (!stop) {
      RECT r;
      if (GetClientRect(pane, &r) && !Whole(r)) ++torn;
      {
        WindowSurfaceLock surface(pane);
        if (surface && !Whole(surface.ClientRect())) ++torn;
      }
      if (GetWindowRect(pane, &r) && !Whole(RECT{0, 0, RectWidth(r), RectHeight(r)})) ++torn;
      IsWindowVisible(pane);
      GetParent(pane);
      ++reads;
    }
  });
  for (int i = 0; i < 20000 || reads < 1000; ++i) {
    int width = 50 + i % 700;
    MoveWindow(pane, i % 13, i % 7, width, kHeightFor(width), TRUE);
    if (i % 97 == 0) SetParent(pane, i % 2 ? parentA : parentB);
    if (i % 89 == 0) ShowWindow(parentA, i % 3 ? SW_SHOW : SW_HIDE);
  }
  stop = true;
  player.join();
  EXPECT_EQ(torn, 0);
  DestroyWindow(parentA);
  DestroyWindow(parentB);
}

TEST(WindowTree, SurfaceLockHoldsOffMovesAndOutlivesTheWindow) {
  WindowParams p;
  p.rect = {0, 0, 64, 48};
  HWND h = CreatePlatformWindow(p, nullptr);
  std::mutex mu;
  std::condition_variable cv;
  bool moved = false;
  RECT seen{};
  std::atomic<bool> released{false};
  std::unique_ptr<WindowSurfaceLock> surface = std::make_unique<WindowSurfaceLock>(h);  // drawing a frame
  std::thread mover([&] {
    MoveWindow(h, 0, 0, 320, 240, TRUE);
    EXPECT_TRUE(released) << "a move waits for the frame being drawn";
    std::lock_guard lock(mu);
    moved = true;
    cv.notify_all();
  });
  {
    // The move must not end while the frame is drawn. How long this looks
    // only sets how surely a move that does not wait is caught: a slow
    // machine never fails the test.
    std::unique_lock lock(mu);
    EXPECT_FALSE(cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return moved; }));
  }
  seen = surface->ClientRect();
  released = true;
  surface.reset();
  mover.join();
  EXPECT_EQ(seen, (RECT{0, 0, 64, 48}));
  WindowSurfaceLock after(h);
  DestroyWindow(h);
  EXPECT_EQ(after.ClientRect(), (RECT{0, 0, 320, 240}));
  EXPECT_FALSE(WindowSurfaceLock(h));
}

}  // namespace
