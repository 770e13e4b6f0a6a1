// The protected form of a device password that crosses between the page and
// the control: the password in a zero-filled 128-byte block, each 16-byte
// block encrypted with AES-128 under the password key, as 172 base64
// characters ending in one "=".
#pragma once
#include <cstddef>
#include <string>

// The longest password the block carries: all 128 bytes, since the reader
// stops at the block's end when no NUL follows. Longer ones are cut.
constexpr std::size_t kMaxProtectedPassword = 128;

std::string ProtectPassword(const std::string& plain);
// Any text is accepted: what does not decode to a protected password gives
// some other password (the device then refuses the login), never an error.
std::string ReadProtectedPassword(const std::string& text);
