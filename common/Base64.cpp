/*
 * Turns bytes into base64 text and back. Both decoders run the same walk over groups of four
 * characters, DecodeGroups, and differ only in where a decoded byte goes: a caller's bounded
 * buffer or a growing vector. The encoder that fills a caller's buffer goes through the one that
 * returns a string.
 */
#include "common/Base64.h"

#include "platform/Text.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;  // every bit set, as the decoder has always used

struct DecodeTable {
  std::uint8_t value[256];
  constexpr DecodeTable() : value() {
    for (int i = 0; i < 256; ++i) value[i] = kInvalid;
    // Runs after the fill above, so that what is left at kInvalid is exactly the characters
    // outside the alphabet, "=" among them.
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
};
constexpr DecodeTable kDecode;

std::uint8_t Value(char c) { return kDecode.value[static_cast<unsigned char>(c)]; }

// Calls emit(byte) for every decoded byte, in order.
template <typename Emit>
void DecodeGroups(std::string_view text, Emit emit) {
  text = UpToNul(text);
  // Two characters are the least that make a byte, so a single one left at the end is passed over.
  for (std::size_t i = 0; i + 1 < text.size(); i += 4) {
    std::size_t left = text.size() - i;
    std::uint8_t v0 = Value(text[i]), v1 = Value(text[i + 1]);
    // For "Zg==" the values are 25 and 32: 25 << 2 is 100, the top two bits of 32 add 2, and 102
    // is "f".
    emit(static_cast<std::uint8_t>(v0 << 2 | (v1 & 0x30) >> 4));
    if (left < 3 || text[i + 2] == '=') continue;
    std::uint8_t v2 = Value(text[i + 2]);
    emit(static_cast<std::uint8_t>((v1 & 0x0F) << 4 | (v2 & 0x3C) >> 2));
    if (left < 4 || text[i + 3] == '=') continue;
    std::uint8_t v3 = Value(text[i + 3]);
    emit(static_cast<std::uint8_t>((v2 & 0x03) << 6 | (v3 & 0x3F)));
  }
}

}  // namespace

std::string Base64Encode(const void* data, std::size_t size) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  std::string out;
  // Rounds up to whole groups: 128 bytes give 130 / 3 * 4 = 172.
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    std::uint32_t group = std::uint32_t(in[i]) << 16;
    if (i + 1 < size) group |= std::uint32_t(in[i + 1]) << 8;
    if (i + 2 < size) group |= in[i + 2];
    out.push_back(kAlphabet[group >> 18 & 0x3F]);
    out.push_back(kAlphabet[group >> 12 & 0x3F]);
    out.push_back(i + 1 < size ? kAlphabet[group >> 6 & 0x3F] : '=');
    out.push_back(i + 2 < size ? kAlphabet[group & 0x3F] : '=');
  }
  return out;
}

void Base64Encode(char* out, const std::uint8_t* in) {
  std::string text = Base64Encode(in, kProtectedBlockSize);
  text.copy(out, kProtectedTextLength);
  out[kProtectedTextLength] = '\0';
}

std::size_t Base64Decode(std::string_view text, std::uint8_t* out, std::size_t capacity) {
  std::size_t written = 0;
  if (!out) return 0;
  DecodeGroups(text, [&](std::uint8_t b) {
    // Bytes beyond the capacity are still decoded, then dropped, so a result equal to the capacity
    // does not tell whether the text held more.
    if (written < capacity) out[written++] = b;
  });
  if (written < capacity) out[written] = 0;
  return written;
}

std::vector<std::uint8_t> Base64Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  // The 2 covers a tail without padding, where three characters give two bytes.
  out.reserve(text.size() / 4 * 3 + 2);
  DecodeGroups(text, [&](std::uint8_t b) { out.push_back(b); });
  return out;
}
