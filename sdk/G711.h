// G.711 A-law, the sound both libraries exchange: the simulated devices'
// streams and talk, and the player's talk audio in both directions.
#pragma once
#include <cstdint>

namespace g711 {

// One 16-bit sample to its A-law byte.
inline uint8_t AlawEncode(int16_t sample) {
  static const int kSegmentEnd[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int value = sample >> 3;
  int mask = 0xD5;
  if (value < 0) {
    mask = 0x55;
    value = -value - 1;
  }
  int seg = 0;
  while (seg < 8 && value > kSegmentEnd[seg]) ++seg;
  if (seg >= 8) return static_cast<uint8_t>(0x7F ^ mask);
  int bits = (seg << 4) | ((seg < 2 ? value >> 1 : value >> seg) & 0x0F);
  return static_cast<uint8_t>(bits ^ mask);
}

// One A-law byte to its 16-bit sample (the middle of the step it names).
inline int16_t AlawDecode(uint8_t code) {
  code ^= 0x55;
  int t = (code & 0x0F) << 4;
  const int seg = (code & 0x70) >> 4;
  if (seg == 0) t += 8;
  else if (seg == 1) t += 0x108;
  else t = (t + 0x108) << (seg - 1);
  return static_cast<int16_t>((code & 0x80) ? t : -t);
}

}  // namespace g711
