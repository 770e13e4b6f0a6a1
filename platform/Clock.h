// The time that timers and message pumping go by.
//
// `Now()` is monotonic: a std::chrono::steady_clock time point, so durations
// are exact and comparisons never see time run backwards. It is the real
// steady clock unless a test installs a TestClock, which stands still until
// the test moves it. Only the window module's timers (SetTimer, due times,
// PumpUntil's waking) and code that asks Now() follow an installed clock;
// PumpUntil's time-out is always real time, because it bounds how long a
// caller waits for other threads.
#pragma once
#include <atomic>
#include <chrono>
#include <memory>

#include "platform/WinTypes.h"

using ClockTime = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockTime Now() const = 0;
};

// A clock that moves only when told. Safe to read and move from any thread;
// it never moves backwards.
class TestClock : public Clock {
 public:
  // Starts at a fixed, arbitrary point (not zero), the same in every run.
  TestClock();
  ClockTime Now() const override;
  void Advance(std::chrono::milliseconds by);
  // Moves to `when`; a time before Now() leaves the clock where it is.
  void AdvanceTo(ClockTime when);

 private:
  std::atomic<std::chrono::steady_clock::rep> m_ticks;
};

ClockTime Now();
// Milliseconds of Now() since an arbitrary start, for code that keeps tick
// counts as 32-bit numbers (wraps after 49.7 days, as such counts do).
DWORD GetTickCount();
// Installs `clock` for the whole process (null: back to the steady clock)
// and returns the one it replaces (null when that was the steady clock).
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);
