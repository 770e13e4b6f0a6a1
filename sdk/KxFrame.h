// The framing of stream data between the network library and the player:
// every frame that a preview's data callback delivers, and that
// KxPlayInputNetFrame takes, is one header followed by its payload.
//
// Header, 24 bytes, little-endian:
//   0  u32  magic "KXF1" (bytes 4B 58 46 31)
//   4  u8   kind: 1 video, 2 audio, 3 end of stream (no payload)
//   5  u8   codec: video 1 H.264 (Annex B); audio 1 G.711 A-law, 8 kHz mono,
//           audio 2 G.711 A-law, 16 kHz mono (talk)
//   6  u8   flags: bit 0 key frame (a video frame that decodes on its own),
//           bit 1 new start (the first frame of a recorded stream's place:
//           its start or a seek; a player drops what it holds from before),
//           bit 2 lost (an end frame: the stream ends here because it
//           cannot go on)
//   7  u8   frame rate of the video stream (0: unknown)
//   8  u64  timestamp: microseconds since 1970 on the device's clock
//   16 u32  payload size in bytes
//   20 u16  picture width, 22 u16 picture height (video; 0 otherwise)
// A frame is exactly header + payload bytes long, but for a new-start frame,
// whose payload is followed by a u32: the number of the start or seek whose
// place it opens (its seek number; 0 when the caller gave none). The frames
// after it, up to the next new-start frame, answer that seek too.
#pragma once
#include <cstdint>
#include <vector>
#include "sdk/LeBytes.h"

namespace kxframe {

enum : uint32_t { kMagic = 0x3146584B, kHeaderSize = 24, kMaxPayload = 8u << 20 };
enum Kind : uint8_t { kVideo = 1, kAudio = 2, kEnd = 3 };
enum Codec : uint8_t { kH264 = 1, kAlaw = 1, kAlaw16k = 2 };
enum Flags : uint8_t { kKey = 1, kNewStart = 2, kLost = 4 };
// Bytes of the seek number after a new-start frame's payload.
constexpr uint32_t kSeekSize = 4;

struct Header {
  uint8_t kind = 0;
  uint8_t codec = 0;
  bool key = false;
  bool newStart = false;
  bool lost = false;
  uint8_t fps = 0;
  uint64_t timestampUs = 0;
  uint32_t size = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t seek = 0;  // with newStart: the seek number
};

inline void Put(std::vector<uint8_t>& out, const Header& h, const uint8_t* payload, uint32_t size) {
  out.assign(kHeaderSize + size + (h.newStart ? kSeekSize : 0), 0);
  uint8_t* p = out.data();
  const size_t n = out.size();
  le::PutU32(p, n, 0, kMagic);
  le::PutU8(p, n, 4, h.kind);
  le::PutU8(p, n, 5, h.codec);
  le::PutU8(p, n, 6, static_cast<uint8_t>((h.key ? kKey : 0) | (h.newStart ? kNewStart : 0) | (h.lost ? kLost : 0)));
  le::PutU8(p, n, 7, h.fps);
  le::PutU64(p, n, 8, h.timestampUs);
  le::PutU32(p, n, 16, size);
  le::PutU16(p, n, 20, h.width);
  le::PutU16(p, n, 22, h.height);
  if (size) std::memcpy(p + kHeaderSize, payload, size);
  if (h.newStart) le::PutU32(p, n, kHeaderSize + size, h.seek);
}

// False unless `data` is one well-formed frame of `length` bytes.
inline bool Parse(const void* data, int64_t length, Header& h) {
  if (!data || length < kHeaderSize) return false;
  const size_t n = static_cast<size_t>(length);
  if (le::U32(data, n, 0) != kMagic) return false;
  h.kind = le::U8(data, n, 4);
  h.codec = le::U8(data, n, 5);
  h.key = (le::U8(data, n, 6) & kKey) != 0;
  h.newStart = (le::U8(data, n, 6) & kNewStart) != 0;
  h.lost = (le::U8(data, n, 6) & kLost) != 0;
  h.fps = le::U8(data, n, 7);
  h.timestampUs = le::U64(data, n, 8);
  h.size = le::U32(data, n, 16);
  h.width = le::U16(data, n, 20);
  h.height = le::U16(data, n, 22);
  if (h.kind < kVideo || h.kind > kEnd || h.size > kMaxPayload) return false;
  const size_t seekSize = h.newStart ? kSeekSize : 0;
  if (n != kHeaderSize + static_cast<size_t>(h.size) + seekSize) return false;
  h.seek = h.newStart ? le::U32(data, n, kHeaderSize + h.size) : 0;
  return true;
}

}  // namespace kxframe
