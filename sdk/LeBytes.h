// Little-endian fields of byte records that cross to and from the device
// libraries. Every access is bounds-checked against the record's size: a read
// outside the record gives 0 (or the empty text), a write outside it changes
// nothing and answers false. Records are plain byte buffers, never packed
// structs, so their layout does not depend on the compiler.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace le {

inline bool Fits(size_t size, size_t offset, size_t width) { return offset <= size && width <= size - offset; }

inline uint8_t U8(const void* rec, size_t size, size_t off) {
  return Fits(size, off, 1) ? static_cast<const uint8_t*>(rec)[off] : 0;
}
inline uint16_t U16(const void* rec, size_t size, size_t off) {
  if (!Fits(size, off, 2)) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(rec) + off;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t U32(const void* rec, size_t size, size_t off) {
  if (!Fits(size, off, 4)) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(rec) + off;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t U64(const void* rec, size_t size, size_t off) {
  if (!Fits(size, off, 8)) return 0;
  return static_cast<uint64_t>(U32(rec, size, off)) | (static_cast<uint64_t>(U32(rec, size, off + 4)) << 32);
}
inline int8_t I8(const void* rec, size_t size, size_t off) { return static_cast<int8_t>(U8(rec, size, off)); }
inline int32_t I32(const void* rec, size_t size, size_t off) { return static_cast<int32_t>(U32(rec, size, off)); }
// A zero-terminated text in a field of `width` bytes: the bytes up to the
// first zero, never beyond the field or the record.
inline std::string Text(const void* rec, size_t size, size_t off, size_t width) {
  if (off >= size) return {};
  if (width > size - off) width = size - off;
  const char* p = static_cast<const char*>(rec) + off;
  size_t n = 0;
  while (n < width && p[n] != '\0') ++n;
  return std::string(p, n);
}

inline bool PutU8(void* rec, size_t size, size_t off, uint8_t v) {
  if (!Fits(size, off, 1)) return false;
  static_cast<uint8_t*>(rec)[off] = v;
  return true;
}
inline bool PutU16(void* rec, size_t size, size_t off, uint16_t v) {
  if (!Fits(size, off, 2)) return false;
  uint8_t* p = static_cast<uint8_t*>(rec) + off;
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  return true;
}
inline bool PutU32(void* rec, size_t size, size_t off, uint32_t v) {
  if (!Fits(size, off, 4)) return false;
  uint8_t* p = static_cast<uint8_t*>(rec) + off;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  return true;
}
inline bool PutU64(void* rec, size_t size, size_t off, uint64_t v) {
  if (!Fits(size, off, 8)) return false;
  PutU32(rec, size, off, static_cast<uint32_t>(v));
  PutU32(rec, size, off + 4, static_cast<uint32_t>(v >> 32));
  return true;
}
inline bool PutI32(void* rec, size_t size, size_t off, int32_t v) {
  return PutU32(rec, size, off, static_cast<uint32_t>(v));
}
// Clears the field and copies at most `width` bytes of the text into it; a
// text that fills the field has no terminating zero.
inline bool PutText(void* rec, size_t size, size_t off, size_t width, std::string_view text) {
  if (!Fits(size, off, width)) return false;
  uint8_t* p = static_cast<uint8_t*>(rec) + off;
  std::memset(p, 0, width);
  std::memcpy(p, text.data(), text.size() < width ? text.size() : width);
  return true;
}
// Bit field: the byte at `off` shifted right by `low`, masked to `bits`.
inline unsigned Bits(const void* rec, size_t size, size_t off, unsigned low, unsigned bits) {
  return (U8(rec, size, off) >> low) & ((1u << bits) - 1u);
}

}  // namespace le
