#include "kxplay/JitterBuffer.h"

#include <algorithm>
#include <utility>

#include "kxplay/SyncGroup.h"

namespace kxplay {
namespace {
// A timestamp this far from the expected one is a jump (a new stream, a
// seek, a device clock change): play starts again from that frame.
constexpr auto kJump = std::chrono::seconds(2);

bool Timed(const HeldFrame& frame) {
  return frame.header.kind == kxframe::kVideo || frame.header.kind == kxframe::kAudio;
}
}  // namespace

void JitterBuffer::SetCushion(bool enable, int depthMs) {
  m_depthMs = enable && depthMs > 0 ? depthMs : 0;
  if (m_depthMs > 10000) m_depthMs = 10000;
  m_playing = false;
  m_lateFromUs = UINT64_MAX;
}

bool JitterBuffer::Push(HeldFrame frame) { return m_frames.push_back(std::move(frame)); }

void JitterBuffer::Clear() {
  m_frames.clear([&](HeldFrame& frame) { m_pool.Give(std::move(frame.payload)); });
  m_playing = false;
  m_awaitKey = false;
  m_lateFromUs = UINT64_MAX;
}

bool JitterBuffer::TakeBlank() { return std::exchange(m_blank, false); }

bool JitterBuffer::TakeUnderrun() {
  bool was = m_underrun;
  m_underrun = false;
  return was;
}

void JitterBuffer::SetGroup(std::shared_ptr<SyncGroup> group, KxPlayer self) {
  m_group = std::move(group);
  m_self = self;
}

bool JitterBuffer::PopInGroup(ClockTime now, HeldFrame& out, ClockTime& wake) {
  for (;;) {
    // After a skip the decoder starts again at a key frame: what comes
    // before it goes too.
    while (m_awaitKey && !m_frames.empty() && Timed(m_frames.front()) &&
           !(m_frames.front().header.kind == kxframe::kVideo && m_frames.front().header.key))
      DropFront();
    if (m_frames.empty()) {
      m_group->Empty(m_self, now);
      wake = now + std::chrono::milliseconds(20);
      return false;
    }
    m_awaitKey = false;
    HeldFrame& front = m_frames.front();
    if (Timed(front)) {
      uint64_t behindTo = 0;
      bool blank = false;
      const bool due = m_group->Due(m_self, front.header.timestampUs, front.header.fps, now, wake, behindTo, &blank);
      m_blank = m_blank || blank;
      if (!due) {
        if (behindTo == 0) return false;
        // Too far behind: once at the newest key frame the clock has
        // passed, the member plays on from it at once.
        if (SkipBehind(behindTo)) continue;
      }
    }
    out = std::move(front);
    m_frames.pop_front();
    return true;
  }
}

bool JitterBuffer::SkipBehind(uint64_t clockUs) {
  size_t behind = 0, key = SIZE_MAX;
  for (; behind < m_frames.size(); ++behind) {
    const kxframe::Header& h = m_frames.at(behind).header;
    if (!Timed(m_frames.at(behind)) || h.timestampUs > clockUs) break;
    if (h.kind == kxframe::kVideo && h.key) key = behind;
  }
  const size_t drop = key != SIZE_MAX ? key : behind;
  for (size_t i = 0; i < drop; ++i) {
    // Pictures dropped without a key frame to start from: the next ones
    // depend on them.
    if (key == SIZE_MAX && m_frames.front().header.kind == kxframe::kVideo) m_awaitKey = true;
    DropFront();
  }
  return drop > 0;
}

// Paused: a step lets the frames through up to and including the next
// picture, and that picture's time becomes the clock's.
bool JitterBuffer::PopPaused(HeldFrame& out, ClockTime now, ClockTime& wake) {
  HeldFrame& front = m_frames.front();
  const uint64_t ts = front.header.timestampUs;
  if (m_step || m_clock.WallFor(ts) <= now) {
    if (front.header.kind == kxframe::kVideo && m_step) {
      m_step = false;
      m_clock.StepTo(ts);
    }
    out = std::move(front);
    m_frames.pop_front();
    return true;
  }
  wake = now + std::chrono::seconds(1);
  return false;
}

void JitterBuffer::DropFront() {
  const kxframe::Header& header = m_frames.front().header;
  if (header.kind == kxframe::kVideo && m_onSkippedPicture) m_onSkippedPicture(header.timestampUs);
  m_pool.Give(std::move(m_frames.front().payload));
  m_frames.pop_front();
  ++m_skipped;
}

void JitterBuffer::Bound(ClockTime now, bool clocked) {
  if (!Timed(m_frames.front()) || !Timed(m_frames.back())) return;
  const uint64_t newest = m_frames.back().header.timestampUs;
  uint64_t shown = m_frames.front().header.timestampUs;
  if (clocked) shown = std::max(shown, m_clock.NowUs(now));
  const uint64_t depthUs = static_cast<uint64_t>(m_depthMs) * 1000;
  const uint64_t marginUs = std::chrono::duration_cast<std::chrono::microseconds>(kLatencyMargin).count();
  if (newest <= shown + depthUs + marginUs) return;
  // What lies before the newest key frame goes: the decoder starts again there.
  size_t key = m_frames.size() - 1;
  while (key > 0 && !(m_frames.at(key).header.kind == kxframe::kVideo && m_frames.at(key).header.key)) --key;
  for (; key > 0; --key) DropFront();
  if (!clocked) {
    // Everything plays on arrival: the pictures held now play at once, their
    // sound not at all.
    m_lateFromUs = m_frames.front().header.timestampUs;
    m_lateUntilUs = newest;
    return;
  }
  // The clock goes to the cushion's distance from the newest frame; what is
  // older still is late and plays at once.
  const uint64_t from = m_frames.front().header.timestampUs;
  m_clock.Anchor(now, std::max(from, newest - depthUs));
  m_lateFromUs = from < m_clock.AnchorUs() ? from : UINT64_MAX;
}

bool JitterBuffer::Pop(ClockTime now, HeldFrame& out, ClockTime& wake) {
  if (m_group) return PopInGroup(now, out, wake);
  if (m_frames.empty()) {
    if (m_clock.Paused()) {
      wake = now + std::chrono::seconds(1);
      return false;
    }
    if (m_playing) m_underrun = true;
    m_playing = false;  // fill the cushion again before going on
    wake = now + std::chrono::seconds(1);
    return false;
  }
  const bool clocked = (m_depthMs > 0 || m_paced) && Timed(m_frames.front());
  if (clocked) {
    const auto depth = std::chrono::milliseconds(m_depthMs);
    if (!m_playing) {
      HeldFrame& front = m_frames.front();
      const uint64_t span = m_frames.back().header.timestampUs - front.header.timestampUs;
      const bool spanFull = m_frames.back().header.timestampUs >= front.header.timestampUs &&
                            span >= static_cast<uint64_t>(m_depthMs) * 1000;
      if (!spanFull && now < front.arrival + depth) {
        wake = front.arrival + depth;
        return false;
      }
      m_playing = true;
      m_lateFromUs = UINT64_MAX;
      m_clock.Anchor(now, front.header.timestampUs);
    }
    if (m_clock.Paused()) return PopPaused(out, now, wake);
    if (m_bounded) Bound(now, true);
    // Late frames of a skip: the picture plays at once, the sound not at all.
    auto late = [&] {
      const uint64_t ts = m_frames.front().header.timestampUs;
      return ts >= m_lateFromUs && ts < m_clock.AnchorUs();
    };
    while (late() && m_frames.front().header.kind == kxframe::kAudio) {
      DropFront();
      if (m_frames.empty()) {
        wake = now + std::chrono::seconds(1);
        return false;
      }
    }
    if (!late()) {
      m_lateFromUs = UINT64_MAX;
      const uint64_t ts = m_frames.front().header.timestampUs;
      auto due = m_clock.WallFor(ts);
      const uint64_t jumpUs = std::chrono::duration_cast<std::chrono::microseconds>(kJump).count();
      if (ts < m_clock.AnchorUs() || ts + jumpUs < m_clock.NowUs(now) || due > now + kJump) {
        m_clock.Anchor(now, ts);
        due = now;
      }
      if (due > now) {
        wake = due;
        return false;
      }
    }
  } else if (m_bounded) {
    Bound(now, false);
    while (!m_frames.empty() && m_frames.front().header.kind == kxframe::kAudio &&
           m_frames.front().header.timestampUs >= m_lateFromUs && m_frames.front().header.timestampUs < m_lateUntilUs)
      DropFront();
    if (m_frames.empty()) {
      wake = now + std::chrono::seconds(1);
      return false;
    }
  }
  out = std::move(m_frames.front());
  m_frames.pop_front();
  return true;
}

}  // namespace kxplay
