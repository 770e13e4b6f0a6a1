#include "platform/Clock.h"

#include <mutex>

namespace {
std::mutex g_mu;
std::shared_ptr<Clock> g_clock;  // null: the steady clock

// Far enough from the steady clock's zero that code subtracting intervals
// from a test time never goes below it.
constexpr std::chrono::hours kTestStart{24 * 1000};
}  // namespace

TestClock::TestClock() : m_ticks(ClockTime(kTestStart).time_since_epoch().count()) {}

ClockTime TestClock::Now() const { return ClockTime(ClockTime::duration(m_ticks.load())); }

void TestClock::Advance(std::chrono::milliseconds by) {
  if (by.count() > 0) m_ticks += std::chrono::duration_cast<ClockTime::duration>(by).count();
}

void TestClock::AdvanceTo(ClockTime when) {
  auto target = when.time_since_epoch().count();
  auto current = m_ticks.load();
  while (current < target && !m_ticks.compare_exchange_weak(current, target)) {}
}

ClockTime Now() {
  std::shared_ptr<Clock> clock;
  {
    std::lock_guard lock(g_mu);
    clock = g_clock;
  }
  return clock ? clock->Now() : std::chrono::steady_clock::now();
}

DWORD GetTickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
  return static_cast<DWORD>(ms);
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(g_mu);
  std::swap(g_clock, clock);
  return clock;
}
