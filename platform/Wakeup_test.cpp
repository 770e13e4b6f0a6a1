// A host's own loop on the queue's wake-up descriptor: it fires for work
// and stays quiet while there is none.
#include <gtest/gtest.h>
#include <poll.h>

#include <thread>

#include "platform/Surface.h"
#include "platform/Window.h"

namespace {

bool Readable(int fd, int waitMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, waitMs) == 1;
}

constexpr int kLong = 10000;  // bounds a wait for another thread; never reached when it works

struct Counted {
  int messages = 0, timers = 0;
  HWND Create() {
    WindowParams p;
    p.rect = {0, 0, 40, 30};
    return CreatePlatformWindow(p, [this](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m == WM_USER) ++messages;
      if (m == WM_TIMER) ++timers;
      return 0;
    });
  }
};

TEST(Wakeup, FiresForPostsTimersAndPixelsAndIsQuietOtherwise) {
  Counted c;
  HWND h = c.Create();
  const int fd = MessageQueueWakeupFd();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fd, MessageQueueWakeupFd()) << "one per thread";
  PumpMessages();  // the window's first paint
  TakeDisplayDamage();
  EXPECT_FALSE(Readable(fd, 0)) << "nothing waits";

  // A post from another thread.
  std::thread([h] { PostMessageW(h, WM_USER, 0, 0); }).join();
  ASSERT_TRUE(Readable(fd, kLong));
  PumpMessages();
  EXPECT_EQ(c.messages, 1);
  EXPECT_FALSE(Readable(fd, 0)) << "a pump clears it";

  // A timer falling due, with nothing posted.
  SetTimer(h, 7, 20);
  ASSERT_TRUE(Readable(fd, kLong));
  PumpMessages();  // taken for the new timer's sake, or already due
  while (c.timers == 0) {
    ASSERT_TRUE(Readable(fd, kLong));
    PumpMessages();
  }
  KillTimer(h, 7);
  PumpMessages();

  // Pixels changed on another thread: one wake-up until the host looks.
  std::thread([h] {
    for (int i = 0; i < 3; ++i) WindowPixels pixels(h);
  }).join();
  ASSERT_TRUE(Readable(fd, kLong));
  PumpMessages();
  std::thread([h] { WindowPixels pixels(h); }).join();
  EXPECT_FALSE(Readable(fd, 0)) << "not again before the host has looked";
  EXPECT_TRUE(TakeDisplayDamage());
  EXPECT_FALSE(TakeDisplayDamage());
  std::thread([h] { WindowPixels pixels(h); }).join();
  EXPECT_TRUE(Readable(fd, kLong));
  PumpMessages();
  DestroyWindow(h);
  PumpMessages();
}

}  // namespace
