// Our private recording container, the ".kf" files that downloads (and later
// local recordings) write when the device's private format is chosen.
//
// Header, 176 bytes, little-endian:
//   0   u32  magic "KXRF" (bytes 4B 58 52 46)
//   4   u16  version: 1
//   6   u16  header size: 176 (readers skip what they do not know)
//   8   u16  picture width, 10 u16 picture height
//   12  u8   frame rate, 13 u8 codec: 1 H.264 (Annex B)
//   14  u16  0
//   16  u64  timestamp of the first frame: microseconds since 1970
//   24  u32  channel, 1-based
//   28  36 bytes of zeros
//   64  112 bytes: the tagged device header ("BackInfo", u32 512, u32
//       channel, MacAddr, SerialNumber, DeviceType in 32 bytes each), or
//       zeros when the device's texts were not asked for
// Then the frames to the end of the file, each in the framing of
// sdk/KxFrame.h (24-byte header and payload); a file cut short ends at the
// last whole frame.
#pragma once
#include <cstdint>

namespace kxrecord {
enum : uint32_t {
  kMagic = 0x4652584B,
  kVersion = 1,
  kHeaderSize = 176,
  kBackInfoAt = 64,
  kBackInfoSize = 112,
};
}  // namespace kxrecord
