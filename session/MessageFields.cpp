/*
 * Turns the bytes of a device record into members of a JSON object, driven by a table of fields.
 * WriteFields walks the table in order and picks the reader for each field's kind; dates go
 * through DateText, which can also be called alone. The reads are given the record's size, so a
 * short record still yields a member for each key.
 */
#include "session/MessageFields.h"

#include <cstdio>

#include "sdk/LeBytes.h"

std::string DateText(const std::uint8_t* rec, std::size_t size, std::size_t at) {
  // The longest text is 25 characters, a five-digit year and five groups such as "-255", so 32
  // bytes hold it with its end.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", le::U16(rec, size, at),
                le::U8(rec, size, at + 2), le::U8(rec, size, at + 3), le::U8(rec, size, at + 4),
                le::U8(rec, size, at + 5), le::U8(rec, size, at + 6));
  return text;
}

void WriteFields(Json::Value& out, const std::uint8_t* rec, std::size_t size,
                 std::span<const MessageField> fields) {
  // An `out` that is already an object keeps its other members, so several tables can fill the
  // same one.
  if (!out.isObject()) out = Json::Value(Json::objectValue);
  for (const MessageField& f : fields) {
    Json::Value& v = out[f.key];
    switch (f.kind) {
      case FieldKind::kU8:
        v = Json::Int(le::U8(rec, size, f.at));
        break;
      case FieldKind::kU16:
        v = Json::Int(le::U16(rec, size, f.at));
        break;
      case FieldKind::kU32:
        v = Json::UInt(le::U32(rec, size, f.at));
        break;
      case FieldKind::kI8:
        v = Json::Int(le::I8(rec, size, f.at));
        break;
      case FieldKind::kI32:
        v = Json::Int(le::I32(rec, size, f.at));
        break;
      case FieldKind::kDate:
        v = DateText(rec, size, f.at);
        break;
      case FieldKind::kText:
        v = le::Text(rec, size, f.at, f.n);
        break;
      case FieldKind::kBits:
        v = Json::Int(le::Bits(rec, size, f.at, f.low, f.n));
        break;
      case FieldKind::kU8s:
        v = Json::Value(Json::arrayValue);
        for (std::size_t i = 0; i < f.n; ++i) v.append(Json::Int(le::U8(rec, size, f.at + i)));
        break;
      case FieldKind::kU32s:
        v = Json::Value(Json::arrayValue);
        for (std::size_t i = 0; i < f.n; ++i) v.append(Json::UInt(le::U32(rec, size, f.at + 4 * i)));
        break;
    }
  }
}
