#include "platform/Clock.h"

#include <algorithm>
#include <thread>

namespace {
std::mutex g_clockMu;
std::shared_ptr<Clock> g_clock;        // null: the steady clock
std::atomic<bool> g_installed{false};  // spares the real clock's callers the lock
RealClock g_real;

// Far enough from the steady clock's zero that code subtracting intervals
// from a test time never goes below it.
constexpr std::chrono::hours kTestStart{24 * 1000};

// A waiter on a test clock also wakes after this much real time. Moving the
// clock notifies waiters without their own mutex (taking it could deadlock
// with a waiter registering under it), so a notification can fall between a
// waiter's check and its wait; this bounds how late such a waiter wakes.
constexpr std::chrono::milliseconds kTestSlice{5};

std::mutex g_probesMu;
std::vector<IdleProbe>& Probes() {
  static auto* probes = new std::vector<IdleProbe>();  // lives to the end of the process
  return *probes;
}

std::shared_ptr<Clock> Installed() {
  if (!g_installed.load(std::memory_order_acquire)) return nullptr;
  std::lock_guard lock(g_clockMu);
  return g_clock;
}
}  // namespace

bool RealClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline) {
  return cv.wait_until(lock, deadline) == std::cv_status::timeout || Now() >= deadline;
}

bool Clock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                      const std::function<bool()>& done) {
  while (!done()) {
    if (WaitUntil(cv, lock, deadline)) return done();
  }
  return true;
}

void RealClock::SleepUntil(ClockTime deadline) { std::this_thread::sleep_until(deadline); }

TestClock::TestClock() : m_ticks(ClockTime(kTestStart).time_since_epoch().count()) {}

ClockTime TestClock::Now() const { return ClockTime(ClockTime::duration(m_ticks.load())); }

void TestClock::Advance(std::chrono::milliseconds by) {
  if (by.count() > 0) {
    m_ticks += std::chrono::duration_cast<ClockTime::duration>(by).count();
    Moved();
  }
}

void TestClock::AdvanceTo(ClockTime when) {
  auto target = when.time_since_epoch().count();
  auto current = m_ticks.load();
  while (current < target && !m_ticks.compare_exchange_weak(current, target)) {}
  if (current < target) Moved();
}

void TestClock::Moved() {
  const ClockTime now = Now();
  std::lock_guard lock(m_mu);
  for (Waiter* w : m_waiters)
    if (w->cv && w->deadline <= now) w->cv->notify_all();
  m_moved.notify_all();
}

bool TestClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline) {
  if (Now() >= deadline) return true;
  Waiter me{&cv, deadline};
  {
    std::lock_guard guard(m_mu);
    m_waiters.push_back(&me);
  }
  cv.wait_for(lock, kTestSlice);
  {
    std::lock_guard guard(m_mu);
    std::erase(m_waiters, &me);
  }
  return Now() >= deadline;
}

bool TestClock::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
                          const std::function<bool()>& done) {
  Waiter me{&cv, deadline};
  {
    std::lock_guard guard(m_mu);
    m_waiters.push_back(&me);
  }
  // A slice that ends looks at the condition and the clock again: either
  // may have changed without a notification reaching this thread.
  bool result;
  while (!(result = done()) && Now() < deadline) cv.wait_for(lock, kTestSlice);
  {
    std::lock_guard guard(m_mu);
    std::erase(m_waiters, &me);
  }
  return result;
}

void TestClock::SleepUntil(ClockTime deadline) {
  Waiter me{nullptr, deadline};
  std::unique_lock lock(m_mu);
  m_waiters.push_back(&me);
  while (Now() < deadline) m_moved.wait_for(lock, kTestSlice);
  std::erase(m_waiters, &me);
}

bool TestClock::Settled() const {
  if (NextDeadline() <= Now()) return false;
  std::lock_guard lock(g_probesMu);
  return std::all_of(Probes().begin(), Probes().end(), [](IdleProbe probe) { return probe(); });
}

void AddIdleProbe(IdleProbe probe) {
  std::lock_guard lock(g_probesMu);
  Probes().push_back(probe);
}

size_t TestClock::Sleepers() const {
  const ClockTime now = Now();
  std::lock_guard lock(m_mu);
  return std::count_if(m_waiters.begin(), m_waiters.end(), [&](const Waiter* w) { return w->deadline > now; });
}

ClockTime TestClock::NextDeadline() const {
  std::lock_guard lock(m_mu);
  ClockTime next = ClockTime::max();
  for (const Waiter* w : m_waiters) next = std::min(next, w->deadline);
  return next;
}

ClockTime Now() {
  auto clock = Installed();
  return clock ? clock->Now() : std::chrono::steady_clock::now();
}

DWORD GetTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
  return static_cast<DWORD>(ms);
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(g_clockMu);
  std::swap(g_clock, clock);
  g_installed.store(g_clock != nullptr, std::memory_order_release);
  return clock;
}

bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline) {
  auto clock = Installed();
  return clock ? clock->WaitUntil(cv, lock, deadline) : g_real.WaitUntil(cv, lock, deadline);
}

bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, ClockTime deadline,
               const std::function<bool()>& done) {
  auto clock = Installed();
  return clock ? clock->WaitUntil(cv, lock, deadline, done) : g_real.WaitUntil(cv, lock, deadline, done);
}

void SleepUntil(ClockTime deadline) {
  auto clock = Installed();
  if (clock) clock->SleepUntil(deadline);
  else g_real.SleepUntil(deadline);
}
