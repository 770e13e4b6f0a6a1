// The one clock that everything which waits or paces goes by: window timers,
// message pumping, the players' pacing, the simulated devices' streams and
// strands, talk, and time-outs of pages.
//
// `Now()` is monotonic: a std::chrono::steady_clock time point, so durations
// are exact and comparisons never see time run backwards. It is the real
// steady clock unless a test installs a TestClock, which stands still until
// the test moves it; moving it wakes every thread whose deadline it passed.
//
// Code that waits for a time goes through WaitUntil() (on its own condition
// variable, so that being notified still wakes it at once) or SleepUntil(),
// never through the standard library's timed waits, so that a test clock
// governs it. Waits that only bound how long a caller waits for another
// thread (PumpUntil's time-out, a stop's guard) stay in real time.
//
// Thread rules: everything here may be called from any thread. A clock may
// be installed or removed while other threads wait; a waiter keeps the clock
// it started with until its wait returns.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/WinTypes.h"

using ClockTime = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockTime Now() const = 0;
  // Blocks on `cv`, whose mutex `lock` holds, until `cv` is notified or this
  // clock reaches `deadline`. It may return early, as condition variables
  // do: callers check what they wait for in a loop. Returns whether the
  // deadline has passed.
  virtual bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline) = 0;
  // Blocks on `cv` until `done()` holds or this clock reaches `deadline`;
  // returns done(). `done` is checked with `lock` held.
  virtual bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                         const std::function<bool()>& done);
  // Blocks the calling thread until this clock reaches `deadline`.
  virtual void SleepUntil(ClockTime deadline) = 0;
};

// The steady clock.
class RealClock : public Clock {
 public:
  using Clock::WaitUntil;
  ClockTime Now() const override { return std::chrono::steady_clock::now(); }
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline) override;
  void SleepUntil(ClockTime deadline) override;
};

// A clock that moves only when told. Safe to read and move from any thread;
// it never moves backwards. Moving it wakes, within a moment, every thread
// waiting on it whose deadline it passed.
class TestClock : public Clock {
 public:
  // Starts at a fixed, arbitrary point (not zero), the same in every run.
  TestClock();
  ClockTime Now() const override;
  void Advance(std::chrono::milliseconds by);
  // Moves to `when`; a time before Now() leaves the clock where it is.
  void AdvanceTo(ClockTime when);

  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline) override;
  // Stays counted as a sleeper for the whole wait (a wait without a
  // condition returns after each short real-time slice).
  bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                 const std::function<bool()>& done) override;
  void SleepUntil(ClockTime deadline) override;

  // True once every thread this clock paces has done what fell due: no
  // thread waits for a time the clock has passed, and every idle probe
  // (AddIdleProbe) says its threads wait. A test moves the clock only then,
  // so that a thread busy for a while in real time misses none of it.
  bool Settled() const;

  // How many threads wait on this clock for a deadline it has not reached:
  // a test that steps time may wait for the threads it paces to be asleep.
  size_t Sleepers() const;
  // The earliest deadline a thread waits for (ClockTime::max() if none).
  ClockTime NextDeadline() const;

 private:
  struct Waiter {
    std::condition_variable* cv;
    ClockTime deadline;
  };
  void Moved();

  std::atomic<std::chrono::steady_clock::rep> m_ticks;
  mutable std::mutex m_mu;  // guards m_waiters; notifies under it
  std::condition_variable m_moved;
  std::vector<Waiter*> m_waiters;
};

// A layer that runs threads the clock paces tells, through its probe,
// whether each of them waits (for a time still to come, or for work) rather
// than runs or was woken and has yet to run. A probe may be called on any
// thread, must not block, and answers false when it cannot tell.
using IdleProbe = bool (*)();
void AddIdleProbe(IdleProbe probe);

ClockTime Now();
// Milliseconds of Now() since an arbitrary start, for code that keeps tick
// counts as 32-bit numbers (wraps after 49.7 days, as such counts do).
DWORD GetTickCount();
// Installs `clock` for the whole process (null: back to the steady clock)
// and returns the one it replaces (null when that was the steady clock).
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);

// Waits on `cv` by the process clock; see Clock::WaitUntil.
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline);
// Waits until `done()` holds or the process clock reaches `deadline`;
// returns done().
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
               const std::function<bool()>& done);
template <class Rep, class Period, class Pred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
             std::chrono::duration<Rep, Period> timeout, Pred done) {
  return WaitUntil(cv, lock, Now() + std::chrono::duration_cast<ClockTime::duration>(timeout), done);
}
void SleepUntil(ClockTime deadline);
template <class Rep, class Period>
void SleepFor(std::chrono::duration<Rep, Period> d) {
  SleepUntil(Now() + std::chrono::duration_cast<ClockTime::duration>(d));
}
