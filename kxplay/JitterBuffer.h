// The frames a player holds between the network and its decoder. Play
// starts once the cushion is filled (frames spanning the depth, or the
// first frame having waited that long) and then follows the timestamps,
// so uneven arrival turns into even play. Time is passed in, so the rules
// can be tested without waiting. Not thread-safe: the player locks it.
#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>
#include "sdk/KxFrame.h"

namespace kxplay {

struct HeldFrame {
  kxframe::Header header;
  std::vector<uint8_t> payload;
  std::chrono::steady_clock::time_point arrival;
};

class JitterBuffer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr size_t kCapacity = 200;  // frames; some 4 s of video and sound at 25 fps

  // Depth 0 (or disabled) plays each frame on arrival.
  void SetCushion(bool enable, int depthMs);
  // False when full: the frame is not taken.
  bool Push(HeldFrame frame);
  // The next frame due by `now`. When none is, `wake` is when one will be
  // (or far ahead when the buffer is empty).
  bool Pop(Clock::time_point now, HeldFrame& out, Clock::time_point& wake);
  void Clear();
  size_t Size() const { return m_frames.size(); }
  // Whether a new frame can change when the next one is due: the player
  // need not be woken for frames queued behind a timed one.
  bool Waiting() const { return !m_playing || m_depthMs == 0 || m_frames.size() <= 1; }
  // True once after play with a cushion ran dry.
  bool TakeUnderrun();

 private:
  std::deque<HeldFrame> m_frames;
  int m_depthMs = 0;
  bool m_playing = false;
  bool m_underrun = false;
  Clock::time_point m_anchorTime;
  uint64_t m_anchorUs = 0;
};

}  // namespace kxplay
