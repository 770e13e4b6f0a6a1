#include "kxplay/JitterBuffer.h"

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

bool JitterBuffer::Push(HeldFrame frame) {
  if (m_frames.size() >= kCapacity) return false;
  m_frames.push_back(std::move(frame));
  return true;
}

void JitterBuffer::Clear() {
  m_frames.clear();
  m_playing = false;
}

bool JitterBuffer::TakeUnderrun() {
  bool was = m_underrun;
  m_underrun = false;
  return was;
}

bool JitterBuffer::Pop(Clock::time_point now, HeldFrame& out, Clock::time_point& wake) {
  if (m_frames.empty()) {
    if (m_playing) m_underrun = true;
    m_playing = false;  // fill the cushion again before going on
    wake = now + std::chrono::seconds(1);
    return false;
  }
  HeldFrame& front = m_frames.front();
  const bool timed = front.header.kind == kxframe::kVideo || front.header.kind == kxframe::kAudio;
  if (m_depthMs > 0 && timed) {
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
      m_anchorTime = now;
      m_anchorUs = front.header.timestampUs;
    }
    const uint64_t ts = front.header.timestampUs;
    auto due = m_anchorTime + std::chrono::microseconds(static_cast<int64_t>(ts - m_anchorUs));
    if (ts < m_anchorUs || due > now + kJump) {
      m_anchorTime = now;
      m_anchorUs = ts;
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
