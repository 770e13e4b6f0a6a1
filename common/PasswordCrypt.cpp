/*
 * Turns a password into text of fixed length and back, working in place on one zero-filled block.
 * Reading undoes the steps in reverse order: base64 first, then the cipher, then the cut at the
 * first zero byte.
 */
#include "common/PasswordCrypt.h"

#include <string.h>  // explicit_bzero

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/Aes.h"
#include "common/Base64.h"

namespace {

using Block = std::uint8_t[kProtectedBlockSize];

// Plain passwords must not linger in freed stack memory.
struct Wiped {
  // The zeros pad a short password and mark its end for the reader.
  Block bytes{};
  // explicit_bzero, because a plain memset on an object about to die may be optimised away.
  ~Wiped() { explicit_bzero(bytes, sizeof bytes); }
};

}  // namespace

std::string ProtectPassword(const std::string& plain) {
  Wiped block;
  std::memcpy(block.bytes, plain.data(), std::min(plain.size(), kMaxProtectedPassword));
  for (std::size_t at = 0; at < kProtectedBlockSize; at += kAesBlockSize) AesEncryptBlock(block.bytes + at);
  char text[kProtectedTextLength + 1];
  Base64Encode(text, block.bytes);
  return std::string(text, kProtectedTextLength);
}

std::string ReadProtectedPassword(const std::string& text) {
  Wiped block;
  Base64Decode(text, block.bytes, kProtectedBlockSize);
  for (std::size_t at = 0; at < kProtectedBlockSize; at += kAesBlockSize) AesDecryptBlock(block.bytes + at);
  const auto* end = std::find(block.bytes, block.bytes + kProtectedBlockSize, 0);
  return std::string(reinterpret_cast<const char*>(block.bytes), static_cast<std::size_t>(end - block.bytes));
}
