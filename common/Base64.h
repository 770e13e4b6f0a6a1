// Base64 with the standard alphabet and "=" padding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kProtectedBlockSize = 128;
constexpr std::size_t kProtectedTextLength = 172;  // base64 of one 128-byte block

// Any bytes to text.
std::string Base64Encode(const void* data, std::size_t size);
// One 128-byte block to its 172 characters and a NUL (`out` holds 173).
void Base64Encode(char* out, const std::uint8_t* in);

// Decodes the text up to its end or first NUL in groups of four characters.
// A character outside the alphabet only spoils the bytes of its group; a
// group cut short by the end of the text ends like one padded with "=".
// At most `capacity` bytes are written: the decoded bytes (any beyond the
// capacity are dropped) and then a NUL when there is room left. Returns the
// number of decoded bytes written, NUL not counted. Never reads past the text.
std::size_t Base64Decode(std::string_view text, std::uint8_t* out, std::size_t capacity);
// The whole decoded content.
std::vector<std::uint8_t> Base64Decode(std::string_view text);
