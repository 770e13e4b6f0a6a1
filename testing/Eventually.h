// Waiting in a test for state that another thread changes without telling
// anyone (a count of a simulated device, a flag of a worker): the condition
// is checked until it holds. The real-time guard only ends a wait that would
// otherwise hang; it never sets a pace, so a slow machine only waits longer.
#pragma once
#include <algorithm>
#include <chrono>
#include <thread>

inline constexpr std::chrono::seconds kEventuallyGuard{60};

// Whether `done()` came to hold within `guard` of real time.
template <class Pred>
bool Eventually(Pred done, std::chrono::milliseconds guard = kEventuallyGuard) {
  const auto end = std::chrono::steady_clock::now() + guard;
  // Checks soon at first, then every millisecond: quick to see the change,
  // light on a machine that runs many tests at once.
  auto pause = std::chrono::microseconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(1000));
  }
  return true;
}
