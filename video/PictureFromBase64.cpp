/*
 * Turns a counted Base64 text into a bitmap, giving null for null or empty text or when decoding
 * yields no bytes.
 */
#include "video/PictureFromBase64.h"

#include <string_view>
#include <vector>

#include "common/Base64.h"
#include "platform/Picture.h"

HBITMAP LoadPictureFromBase64(std::size_t length, const char* text) {
  if (!text || length == 0) return nullptr;
  const std::vector<std::uint8_t> bytes = Base64Decode(std::string_view(text, length));
  return bytes.empty() ? nullptr : LoadPictureData(bytes.data(), bytes.size());
}
