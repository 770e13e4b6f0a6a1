// The one family of JSON value readers. None of them throws.
//
// Strict forms (JsonAs*) read one value and answer nullopt when it is of a
// kind they cannot take or lies outside their range; a null is of no kind.
// Lenient forms (JsonInt, JsonUInt, ...) read one member of an object and
// answer a fallback for a missing member, a null, or a value a strict form
// refuses.
//
// What counts as a number is decided in one place (JsonNumberOf in
// JsonRead.cpp): numbers only. Every numeric form reads through it, so a
// boolean is a wrong kind wherever a number is read, and JsonAsBool takes
// booleans only: a number is a wrong kind wherever a switch is read.
//
// Integers come in the rules the system has always used; they differ only in
// how a real is cut and at the edges of their ranges:
//   JsonAsInt32 / JsonAsUInt32  the JSON library's asInt/asUInt: a real must
//                               lie within the range, then is cut toward zero
//   JsonAsIntIn(lo, hi)         cut toward zero first, then within [lo, hi]
//   JsonAsInt32Bits             any 32-bit integer, signed or unsigned, as the
//                               int with the same bits; other reals cut, within int
//   JsonAsUInt32Floor           a number from 0 to below 2^32, cut
//
// The parameter field engine's readers (param/Field.h) map onto this family:
//   pf::TakeInt       JsonTakeOrZero(v, JsonAsInt32)
//   pf::TakeUInt      JsonTakeOrZero(v, JsonAsUInt32)
//   pf::TakeInt64     JsonTakeOrZero(v, JsonAsInt64)
//   pf::TakeUInt64    JsonTakeOrZero(v, JsonAsUInt64)
//   pf::TakeDouble    JsonTakeOrZero(v, JsonAsDouble)
//   pf::TakeTruncated JsonTakeOrZero(v, JsonAsTruncated)
//   pf::TakeBool      JsonTakeOrZero(v, JsonAsBool)
//   pf::TakeText      JsonTakeOrZero(v, JsonAsTextForm)
//   pf::TakeInt32Bits JsonTakeOrZero(v, JsonAsInt32Bits)
// The command arguments (control/CommandArgs.h) read through the same forms.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>

// Whether `v` counts as a number (see above).
bool JsonIsIntLike(const Json::Value& v);

std::optional<std::int32_t> JsonAsInt32(const Json::Value& v);
std::optional<std::uint32_t> JsonAsUInt32(const Json::Value& v);
// Integers within 64 bits; a real within them, cut toward zero.
std::optional<std::int64_t> JsonAsInt64(const Json::Value& v);
std::optional<std::uint64_t> JsonAsUInt64(const Json::Value& v);
std::optional<double> JsonAsDouble(const Json::Value& v);
// Any number as a double, cut toward zero; beyond 64 bits the cut has no
// value and the number is refused.
std::optional<std::int64_t> JsonAsTruncated(const Json::Value& v);
// Integers compared exactly; a real is cut toward zero first. Numbers beyond
// 64 signed bits lie outside every range.
std::optional<std::int64_t> JsonAsIntIn(const Json::Value& v, std::int64_t lo, std::int64_t hi);
std::optional<std::int32_t> JsonAsInt32Bits(const Json::Value& v);
std::optional<std::uint32_t> JsonAsUInt32Floor(const Json::Value& v);
// A boolean only.
std::optional<bool> JsonAsBool(const Json::Value& v);
// A text only.
std::optional<std::string> JsonAsText(const Json::Value& v);
// A text, a number or a boolean, as the library writes it ("12", "true").
std::optional<std::string> JsonAsTextForm(const Json::Value& v);

// The field engine's form of a reader: a null is the zero value (0, false,
// an empty text); anything else is read by `read`.
template <typename T, typename Reader>
bool JsonTakeOrZero(const Json::Value& v, Reader read, T& out) {
  if (v.isNull()) {
    out = T{};
    return true;
  }
  auto taken = read(v);
  if (!taken) return false;
  out = static_cast<T>(*taken);
  return true;
}

// The member `key` of `obj`; a null when `obj` is no object or lacks it.
const Json::Value& JsonMember(const Json::Value& obj, const char* key);
// Whether `obj` is an object that has `key` with a non-null value.
bool JsonHas(const Json::Value& obj, const char* key);
// Element `i` of an array; a null when `arr` is no array or too short.
const Json::Value& JsonElement(const Json::Value& arr, Json::Value::ArrayIndex i);

// A switch the pages give as a boolean or as a number (the alarm pages show
// their flags as numbers): true, or a number that is not 0. Anything else
// is off.
bool JsonFlag(const Json::Value& v);

// Lenient forms of one member.
int JsonInt(const Json::Value& obj, const char* key, int fallback = 0);                             // JsonAsInt32Bits
unsigned JsonUInt(const Json::Value& obj, const char* key, unsigned fallback = 0);                  // JsonAsUInt32Floor
double JsonDouble(const Json::Value& obj, const char* key, double fallback = 0.0);                  // JsonAsDouble
bool JsonBool(const Json::Value& obj, const char* key, bool fallback = false);                      // JsonAsBool
std::string JsonString(const Json::Value& obj, const char* key, const std::string& fallback = {});  // JsonAsText
