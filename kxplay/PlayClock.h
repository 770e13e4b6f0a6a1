// The clock a recorded stream plays by: media time (microseconds of the
// frames' timestamps) against the process clock, at a rate, with pause and
// frame steps. A value type: its owner locks it.
#pragma once
#include <chrono>
#include <cstdint>
#include "platform/Clock.h"

namespace kxplay {

class PlayClock {
 public:
  // Media time `us` is now; the clock runs from there (paused: stays).
  void Anchor(ClockTime now, uint64_t us) {
    m_wall = now;
    m_us = us;
  }
  uint64_t NowUs(ClockTime now) const {
    if (m_paused) return m_us;
    const double elapsed = std::chrono::duration<double, std::micro>(now - m_wall).count();
    return m_us + static_cast<uint64_t>(elapsed > 0 ? elapsed * m_rate : 0);
  }
  // When media time `us` comes; far ahead while paused, unless it is due.
  ClockTime WallFor(uint64_t us) const {
    if (m_paused) return us <= m_us ? m_wall : ClockTime::max();
    const double ahead = us >= m_us ? static_cast<double>(us - m_us) : -static_cast<double>(m_us - us);
    return m_wall +
           std::chrono::duration_cast<ClockTime::duration>(std::chrono::duration<double, std::micro>(ahead / m_rate));
  }
  void SetRate(ClockTime now, double rate) {
    Anchor(now, NowUs(now));
    m_rate = rate > 0 ? rate : 1;
  }
  double Rate() const { return m_rate; }
  // The media time of the last anchor (or rate change, pause, step).
  uint64_t AnchorUs() const { return m_us; }
  void SetPaused(ClockTime now, bool paused) {
    if (paused == m_paused) return;
    Anchor(now, NowUs(now));
    m_paused = paused;
  }
  bool Paused() const { return m_paused; }
  // While paused: media time moves on to `us` (a frame step).
  void StepTo(uint64_t us) {
    if (m_paused && us > m_us) m_us = us;
  }

 private:
  ClockTime m_wall{};
  uint64_t m_us = 0;
  double m_rate = 1;
  bool m_paused = false;
};

}  // namespace kxplay
