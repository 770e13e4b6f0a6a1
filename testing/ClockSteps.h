// Moving a test clock while the threads it paces keep up with it: the
// simulated devices' streams, the players, this thread's timers. The clock
// moves only once it has settled (TestClock::Settled), to the next
// time one waits for or `step` on, whichever is sooner (this thread's timers
// fire at their times on the way); after a move the threads it woke are
// given the chance to wait again. Real time only guards against a hang.
#pragma once
#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/Clock.h"
#include "platform/MessageQueue.h"

namespace clocksteps {

inline constexpr std::chrono::milliseconds kStep{20};
inline constexpr std::chrono::seconds kGuard{60};
// How long, in real time, a move waits for the threads it woke to wait again.
inline constexpr std::chrono::milliseconds kSettle{200};

// Moves `clock` on until `done` holds, or by `by` when `done` is empty;
// false when that did not come within `guard` of real time.
inline bool Drive(TestClock& clock, const std::function<bool()>& done, std::chrono::milliseconds by,
                  std::chrono::milliseconds step = kStep, std::chrono::milliseconds guard = kGuard,
                  std::chrono::milliseconds settle = kSettle) {
  using std::chrono::milliseconds;
  const auto end = std::chrono::steady_clock::now() + guard;
  const ClockTime target = done ? ClockTime::max() : clock.Now() + by;
  auto finished = [&] { return done ? done() : clock.Now() >= target; };
  auto left = [&] {
    return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(end - std::chrono::steady_clock::now()));
  };
  auto quiet = [&] { return clock.Settled(); };
  for (;;) {
    if (!PumpUntil([&] { return finished() || quiet(); }, left())) return finished();
    if (finished()) return true;
    const size_t sleepers = clock.Sleepers();
    const ClockTime now = clock.Now();
    const ClockTime next = std::min({clock.NextDeadline(), now + step, target});
    AdvanceClockAndPump(clock, std::max(milliseconds(1), std::chrono::ceil<milliseconds>(next - now)));
    // The threads the move woke wait again once they did what fell due; one
    // that ends its waits only costs this guard.
    PumpUntil([&] { return (done && done()) || (quiet() && clock.Sleepers() >= sleepers); }, std::min(left(), settle));
  }
}

inline bool AdvanceUntil(TestClock& clock, const std::function<bool()>& done, std::chrono::milliseconds step = kStep,
                         std::chrono::milliseconds guard = kGuard) {
  return Drive(clock, done, std::chrono::milliseconds(0), step, guard);
}
inline bool AdvanceBy(TestClock& clock, std::chrono::milliseconds by, std::chrono::milliseconds step = kStep,
                      std::chrono::milliseconds guard = kGuard, std::chrono::milliseconds settle = kSettle) {
  return Drive(clock, {}, by, step, guard, settle);
}

}  // namespace clocksteps
