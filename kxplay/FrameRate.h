// The frame rate a player shows, from the timestamps of the pictures of
// the last second of stream time, kept in storage made once.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace kxplay {

class FrameRate {
 public:
  // Notes a picture's time and sets `fps` when two or more pictures span
  // some time; a time before the ones kept starts over.
  void Note(uint64_t timestampUs, int& fps) {
    if (m_count == kKept) Drop();  // the rate of the latest ones is the same
    m_times[(m_head + m_count++) % kKept] = timestampUs;
    while (m_count > 1 && (Oldest() > timestampUs || timestampUs - Oldest() > 1000000)) Drop();
    const uint64_t span = timestampUs - Oldest();
    if (m_count >= 2 && span > 0) fps = static_cast<int>(((m_count - 1) * 1000000ULL + span / 2) / span);
  }

 private:
  static constexpr size_t kKept = 128;
  uint64_t Oldest() const { return m_times[m_head]; }
  void Drop() {
    m_head = (m_head + 1) % kKept;
    --m_count;
  }
  std::array<uint64_t, kKept> m_times{};
  size_t m_head = 0;
  size_t m_count = 0;
};

}  // namespace kxplay
