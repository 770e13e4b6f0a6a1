#include "kxplay/JitterBuffer.h"

#include "kxplay/SyncGroup.h"

namespace kxplay {
namespace {
// A timestamp this far from the expected one is a jump (a new stream, a
// seek, a device clock change): play starts again from that frame.
constexpr auto kJump = std::chrono::seconds(2);
}  // namespace

void JitterBuffer::SetCushion(bool enable, int depthMs) {
  m_depthMs = enable && depthMs > 0 ? depthMs : 0;
  if (m_depthMs > 10000) m_depthMs = 10000;
  m_playing = false;
}

bool JitterBuffer::Push(HeldFrame frame) { return m_frames.push_back(std::move(frame)); }

void JitterBuffer::Clear() {
  m_frames.clear([&](HeldFrame& frame) { m_pool.Give(std::move(frame.payload)); });
  m_playing = false;
}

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
  if (m_frames.empty()) {
    m_group->Empty(m_self, now);
    wake = now + std::chrono::milliseconds(20);
    return false;
  }
  HeldFrame& front = m_frames.front();
  const bool timed = front.header.kind == kxframe::kVideo || front.header.kind == kxframe::kAudio;
  if (timed && !m_group->Due(m_self, front.header.timestampUs, front.header.fps, now, wake)) return false;
  out = std::move(front);
  m_frames.pop_front();
  return true;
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
  HeldFrame& front = m_frames.front();
  const bool timed = front.header.kind == kxframe::kVideo || front.header.kind == kxframe::kAudio;
  if ((m_depthMs > 0 || m_paced) && timed) {
    const auto depth = std::chrono::milliseconds(m_depthMs);
    if (!m_playing) {
      const uint64_t span = m_frames.back().header.timestampUs - front.header.timestampUs;
      const bool spanFull = m_frames.back().header.timestampUs >= front.header.timestampUs &&
                            span >= static_cast<uint64_t>(m_depthMs) * 1000;
      if (!spanFull && now < front.arrival + depth) {
        wake = front.arrival + depth;
        return false;
      }
      m_playing = true;
      m_clock.Anchor(now, front.header.timestampUs);
    }
    if (m_clock.Paused()) return PopPaused(out, now, wake);
    const uint64_t ts = front.header.timestampUs;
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
  out = std::move(front);
  m_frames.pop_front();
  return true;
}

}  // namespace kxplay
