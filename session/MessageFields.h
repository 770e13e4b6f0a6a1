// The field engine of the device-message translations: a record's fields as
// a table (key, offset, kind), written into a JSON object. Every read is
// bounded by the record's size; a field beyond it reads as zero.
#pragma once
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <span>

enum class FieldKind : std::uint8_t {
  kU8,    // integer
  kU16,   // integer
  kU32,   // unsigned
  kI8,    // integer, negative when the top bit is set
  kI32,   // integer
  kDate,  // u16 year, then month, day, hour, minute, second: "YYYY-MM-DD-hh-mm-ss"
  kText,  // string: bytes up to the first zero within `n` bytes
  kBits,  // integer: `n` bits from bit `low` of the byte
  kU8s,   // array of `n` integers
  kU32s,  // array of `n` unsigned words
};

struct MessageField {
  const char* key;
  std::uint16_t at;
  FieldKind kind;
  std::uint16_t n = 0;
  std::uint8_t low = 0;
};

// Sets one member of `out` per field, in table order.
void WriteFields(Json::Value& out, const std::uint8_t* rec, std::size_t size,
                 std::span<const MessageField> fields);
// The date at `at` as its text.
std::string DateText(const std::uint8_t* rec, std::size_t size, std::size_t at);
