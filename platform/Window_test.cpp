/*
 * Exercises the window layer through its public calls: posting, sending, timers, parent geometry
 * and keyboard hooks. Windows are made through a recorder whose procedure logs what arrives, and
 * the tests then pump the queue on their own thread and compare the log. Posted messages and
 * timers show up in the log only after a pump, so each check on them follows PumpUntil or
 * PumpMessages.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Logs WM_TIMER and messages from WM_USER up; creation, sizing and other system messages stay out,
// so tests can compare whole logs. The procedure captures `this`, so a recorder must stay in place
// for as long as its window can receive messages.
struct Recorder {
  std::vector<std::pair<UINT, WPARAM>> seen;
  HWND Create(HWND parent = nullptr, RECT r = {0, 0, 100, 50}) {
    WindowParams p;
    p.parent = parent;
    p.rect = r;
    return CreatePlatformWindow(p, [this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      if (m >= WM_USER || m == WM_TIMER) seen.emplace_back(m, w);
      // An unusual result, so that a sender can tell the procedure's own answer from a default of
      // 0.
      return 7;
    });
  }
};

TEST(Window, PostsFromManyThreadsKeepPerThreadOrder) {
  Recorder rec;
  HWND h = rec.Create();
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([h, t] {
      // The message number names the producer and WPARAM counts its posts, which lets the check
      // below separate the interleaved streams.
      for (int i = 0; i < kEach; ++i) ASSERT_TRUE(PostMessageW(h, WM_USER + t, i, 0));
    });
  for (auto& p : producers) p.join();
  ASSERT_TRUE(PumpUntil([&] { return rec.seen.size() == kThreads * kEach; }, std::chrono::seconds(5)));
  std::vector<WPARAM> next(kThreads, 0);
  // Threads may interleave freely, but each stream must count up without gaps: WM_USER + 2 has to
  // carry 0, 1, 2 and so on to 499.
  for (auto& [m, w] : rec.seen) EXPECT_EQ(w, next[m - WM_USER]++);
  DestroyWindow(h);
}

TEST(Window, DestroyedWindowRefusesPostsAndHandsBackWaitingPayloads) {
  Recorder rec;
  HWND h = rec.Create();
  std::vector<WPARAM> discarded;
  SetWindowDiscardHandler(h, [&](UINT, WPARAM w, LPARAM) { discarded.push_back(w); });
  ASSERT_TRUE(PostMessageW(h, WM_USER, 1, 0));
  ASSERT_TRUE(PostMessageW(h, WM_USER, 2, 0));
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessageW(h, WM_USER, 3, 0));
  // Pumping after the destroy shows that neither waiting message still reaches the procedure; both
  // went to the discard handler, in posting order.
  PumpMessages();
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_EQ(discarded, (std::vector<WPARAM>{1, 2}));
}

TEST(Window, ChildrenGeometryAndVisibility) {
  Recorder rec;
  HWND parent = rec.Create(nullptr, {10, 20, 410, 320});
  HWND child = rec.Create(parent, {5, 5, 55, 35});
  RECT r;
  GetClientRect(child, &r);
  EXPECT_EQ(r, (RECT{0, 0, 50, 30}));
  GetWindowRect(child, &r);
  // The child's rectangle is relative to its parent: left 10 + 5 = 15, top 20 + 5 = 25, and its 50
  // by 30 size is kept.
  EXPECT_EQ(r, (RECT{15, 25, 65, 55}));
  ShowWindow(parent, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(child));
}

TEST(Window, SendFromAnotherThreadWaitsForThePump) {
  Recorder rec;
  HWND h = rec.Create();
  LRESULT result = 0;
  std::thread sender([&] { result = SendMessageW(h, WM_USER + 9, 0, 0); });
  ASSERT_TRUE(PumpUntil([&] { return !rec.seen.empty(); }, std::chrono::seconds(5)));
  // The join comes before `result` is read, because the sender writes it only after the procedure
  // has returned.
  sender.join();
  EXPECT_EQ(result, 7);
  DestroyWindow(h);
}

TEST(Window, TimersFireWhenDueOrByHandAndStopWhenKilled) {
  Recorder rec;
  HWND h = rec.Create();
  SetTimer(h, 42, 1);
  ASSERT_TRUE(PumpUntil([&] { return !rec.seen.empty(); }, std::chrono::seconds(5)));
  EXPECT_EQ(rec.seen[0], (std::pair<UINT, WPARAM>{WM_TIMER, 42}));
  KillTimer(h, 42);
  EXPECT_FALSE(FireTimerNow(h, 42));
  // An interval of 100 seconds keeps the timer from coming due during the test, so the message
  // seen below comes from FireTimerNow.
  SetTimer(h, 7, 100000);
  EXPECT_TRUE(FireTimerNow(h, 7));
  PumpMessages();  // the timer's message comes through the queue
  EXPECT_EQ(rec.seen.back(), (std::pair<UINT, WPARAM>{WM_TIMER, 7}));
  DestroyWindow(h);
  EXPECT_FALSE(HasTimer(h, 7));
}

std::vector<std::pair<int, WPARAM>> g_hookCalls;
HHOOK g_first, g_second;
LRESULT FirstHook(int code, WPARAM w, LPARAM l) {
  g_hookCalls.emplace_back(1, w);
  return CallNextHookEx(g_first, code, w, l);
}
LRESULT SecondHook(int code, WPARAM w, LPARAM l) {
  g_hookCalls.emplace_back(2, w);
  return CallNextHookEx(g_second, code, w, l);
}

TEST(Window, KeyboardHooksChainNewestFirst) {
  g_first = SetWindowsHookExW(WH_KEYBOARD, FirstHook, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExW(WH_KEYBOARD, SecondHook, nullptr, GetCurrentThreadId());
  InjectKey(VK_ESCAPE, false);
  // The hook installed second is logged first, and the older one is reached only because
  // SecondHook passes the call on.
  EXPECT_EQ(g_hookCalls, (std::vector<std::pair<int, WPARAM>>{{2, VK_ESCAPE}, {1, VK_ESCAPE}}));
  EXPECT_TRUE(UnhookWindowsHookEx(g_second));
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  EXPECT_FALSE(UnhookWindowsHookEx(g_first));
  g_hookCalls.clear();
  InjectKey(VK_ESCAPE, true);
  EXPECT_TRUE(g_hookCalls.empty());
}

}  // namespace
