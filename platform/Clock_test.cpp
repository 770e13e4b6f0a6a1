// Timers and pumping under a test clock: nothing fires until the test moves
// time, and what fires comes through the queue.
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/Window.h"

namespace {

using std::chrono::milliseconds;

struct Firing {
  UINT_PTR id;
  long long at;  // ms of the test clock since the test began
  bool operator==(const Firing&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Firing& f) {
    return out << "{" << f.id << " at " << f.at << "}";
  }
};

// A window recording its timer messages under a test clock of its own.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetClock(clock);
    start = clock->Now();
    WindowParams p;
    window = CreatePlatformWindow(p, [this](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
      if (m != WM_TIMER) return 0;
      fired.push_back({w, std::chrono::duration_cast<milliseconds>(Now() - start).count()});
      if (onTimer) onTimer(h, w);
      return 0;
    });
  }
  void TearDown() override {
    DestroyWindow(window);
    SetClock(m_previous);
  }

  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  ClockTime start;
  HWND window = nullptr;
  std::vector<Firing> fired;
  std::function<void(HWND, UINT_PTR)> onTimer;

 private:
  std::shared_ptr<Clock> m_previous;
};

TEST_F(TimerTest, TimersFireOnlyWhenTheClockHasPassedThemAndOncePerPump) {
  SetTimer(window, 1, 100);
  SetTimer(window, 0, 0);  // below the minimum: 10 ms
  PumpMessages();
  EXPECT_TRUE(fired.empty());
  clock->Advance(milliseconds(9));
  PumpMessages();
  EXPECT_TRUE(fired.empty());
  clock->Advance(milliseconds(1));
  PumpMessages();
  EXPECT_EQ(fired, (std::vector<Firing>{{0, 10}}));
  fired.clear();
  // Timer 0 fell due 25 times, timer 1 twice: one message each, the one
  // due first first.
  clock->Advance(milliseconds(250));
  PumpMessages();
  EXPECT_EQ(fired, (std::vector<Firing>{{0, 260}, {1, 260}}));
}

TEST_F(TimerTest, AdvancingStepsThroughEveryDueTimeInOrder) {
  SetTimer(window, 1, 100);
  SetTimer(window, 2, 250);
  SetTimer(window, 3, 40);
  onTimer = [](HWND h, UINT_PTR id) {
    if (id == 3) KillTimer(h, 3);  // a handler may stop its own timer
  };
  AdvanceClockAndPump(*clock, milliseconds(500));
  EXPECT_EQ(fired,
            (std::vector<Firing>{{3, 40}, {1, 100}, {1, 200}, {2, 250}, {1, 300}, {1, 400}, {1, 500}, {2, 500}}));
  EXPECT_EQ(clock->Now() - start, milliseconds(500));
  EXPECT_FALSE(HasTimer(window, 3));
  EXPECT_EQ(
      GetTickCount() - static_cast<DWORD>(std::chrono::duration_cast<milliseconds>(start.time_since_epoch()).count()),
      500u);
}

TEST_F(TimerTest, PumpUntilWaitsForTheTestClockNotForRealTime) {
  SetTimer(window, 5, 30);
  EXPECT_FALSE(PumpUntil([&] { return !fired.empty(); }, milliseconds(60)));
  // Another thread moves the clock once this one pumps and has looked twice:
  // between its looks it waited.
  std::atomic<int> looks{0};
  std::thread mover([&] {
    for (int seen = looks.load(); seen < 2; seen = looks.load()) looks.wait(seen);
    clock->Advance(milliseconds(30));
  });
  EXPECT_TRUE(PumpUntil(
      [&] {
        ++looks;
        looks.notify_all();
        return !fired.empty();
      },
      std::chrono::seconds(60)));
  mover.join();
  EXPECT_EQ(fired, (std::vector<Firing>{{5, 30}}));
}

TEST_F(TimerTest, FiringByHandGoesThroughTheQueueAndRestartsTheInterval) {
  SetTimer(window, 7, 1000);
  clock->Advance(milliseconds(300));
  EXPECT_TRUE(FireTimerNow(window, 7));
  EXPECT_TRUE(fired.empty()) << "not on the caller's stack";
  PumpMessages();
  EXPECT_EQ(fired, (std::vector<Firing>{{7, 300}}));
  AdvanceClockAndPump(*clock, milliseconds(1000));
  EXPECT_EQ(fired.back(), (Firing{7, 1300}));
  EXPECT_FALSE(FireTimerNow(window, 8));
}

TEST(TestClockAlone, NeverRunsBackwards) {
  TestClock clock;
  ClockTime t0 = clock.Now();
  clock.AdvanceTo(t0 - milliseconds(5));
  clock.Advance(milliseconds(-5));
  EXPECT_EQ(clock.Now(), t0);
  clock.AdvanceTo(t0 + milliseconds(7));
  EXPECT_EQ(clock.Now() - t0, milliseconds(7));
}

// Threads waiting on a test clock: moving the clock past a deadline wakes its
// waiter, a deadline not yet reached keeps its waiter asleep, and a
// notification still wakes a waiter at once.
TEST(TestClockWaits, MovingTheClockWakesExactlyTheWaitersItPassed) {
  auto clock = std::make_shared<TestClock>();
  auto previous = SetClock(clock);
  std::mutex mu;
  std::condition_variable cv;
  std::atomic<int> woke{0};
  bool stop = false;
  auto waiter = [&](milliseconds after) {
    return std::thread([&, deadline = clock->Now() + after] {
      std::unique_lock lock(mu);
      if (WaitUntil(cv, lock, deadline, [&] { return stop; })) return;
      ++woke;
    });
  };
  std::thread sleeper([&, deadline = clock->Now() + milliseconds(30)] {
    SleepUntil(deadline);
    ++woke;
  });
  std::thread early = waiter(milliseconds(10)), late = waiter(milliseconds(1000));
  ASSERT_TRUE(PumpUntil([&] { return clock->Sleepers() == 3; }, std::chrono::seconds(30)));
  EXPECT_EQ(clock->NextDeadline() - clock->Now(), milliseconds(10));

  clock->Advance(milliseconds(30));
  early.join();
  sleeper.join();
  EXPECT_EQ(woke, 2);
  ASSERT_TRUE(PumpUntil([&] { return clock->Sleepers() == 1; }, std::chrono::seconds(30)));
  {
    std::lock_guard lock(mu);
    stop = true;
  }
  cv.notify_all();
  late.join();
  EXPECT_EQ(woke, 2) << "the late waiter saw its condition, not its deadline";
  EXPECT_EQ(clock->Sleepers(), 0u);
  SetClock(previous);
}

TEST(TestClockWaits, WithoutATestClockWaitsGoByRealTime) {
  std::mutex mu;
  std::condition_variable cv;
  std::unique_lock lock(mu);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitFor(cv, lock, milliseconds(5), [] { return false; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(5));
}

}  // namespace
