/*
 * Reads numbers, booleans and texts out of JSON values without letting a wrong kind throw. Numeric
 * readers first sort the value into a Number, then apply their own range and rounding rules, and
 * an empty optional means refused. The keyed readers at the end look a member up, pass it to one
 * of these readers and put the caller's fallback in place of a refusal. No state is kept between
 * calls.
 */
#include "common/JsonRead.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Both powers are exact as doubles while the largest 64-bit integers are not, so upper bounds are
// tested with < against these.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// A number as read: an integer within 64 signed bits, one above them, or a
// real.
struct Number {
  // kBig is used only above the signed 64-bit maximum, so signed readers can refuse it without
  // looking at the value.
  enum Kind { kInt, kBig, kReal } kind;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;

  double AsDouble() const {
    switch (kind) {
      case kInt:
        return static_cast<double>(i);
      case kBig:
        return static_cast<double>(u);
      default:
        return d;
    }
  }
};

// The one place that decides what counts as a number: a boolean does not,
// so `true` never reads as 1 (a port, an id, a count).
std::optional<Number> JsonNumberOf(const Json::Value& v) {
  switch (v.type()) {
    case Json::intValue:
      return Number{Number::kInt, v.asInt64()};
    case Json::uintValue: {
      std::uint64_t u = v.asUInt64();
      // Unsigned values that fit become kInt, so 5 reads the same whichever integer type the
      // library stored.
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return Number{Number::kInt, static_cast<std::int64_t>(u)};
      return Number{Number::kBig, 0, u};
    }
    case Json::realValue:
      return Number{Number::kReal, 0, 0, v.asDouble()};
    default:
      return std::nullopt;
  }
}

// Infinity also counts as whole, so callers need a range test as well.
bool IsWhole(double d) {
  double whole = 0;
  return std::modf(d, &whole) == 0.0;
}

}  // namespace

bool JsonIsIntLike(const Json::Value& v) { return JsonNumberOf(v).has_value(); }

std::optional<std::int32_t> JsonAsInt32(const Json::Value& v) {
  auto n = JsonNumberOf(v);
  if (!n || n->kind == Number::kBig) return std::nullopt;
  if (n->kind == Number::kInt) {
    if (n->i < INT32_MIN || n->i > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n->i);
  }
  // Written as a negated range so that NaN, which fails every comparison, is refused. The bounds
  // apply before truncation: 2.9 gives 2, but 2147483647.5 is refused.
  if (!(n->d >= -2147483648.0 && n->d <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(n->d);
}

std::optional<std::uint32_t> JsonAsUInt32(const Json::Value& v) {
  auto n = JsonNumberOf(v);
  if (!n || n->kind == Number::kBig) return std::nullopt;
  if (n->kind == Number::kInt) {
    if (n->i < 0 || n->i > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(n->i);
  }
  if (!(n->d >= 0.0 && n->d <= 4294967295.0)) return std::nullopt;
  return static_cast<std::uint32_t>(n->d);
}

std::optional<std::int64_t> JsonAsInt64(const Json::Value& v) {
  auto n = JsonNumberOf(v);
  if (!n || n->kind == Number::kBig) return std::nullopt;
  // Integers return before any use of double, which would turn 9007199254740993 into
  // 9007199254740992.
  if (n->kind == Number::kInt) return n->i;
  return JsonAsTruncated(v);
}

std::optional<std::uint64_t> JsonAsUInt64(const Json::Value& v) {
  auto n = JsonNumberOf(v);
  if (!n) return std::nullopt;
  if (n->kind == Number::kBig) return n->u;
  if (n->kind == Number::kInt) {
    if (n->i < 0) return std::nullopt;
    return static_cast<std::uint64_t>(n->i);
  }
  if (!(n->d >= 0.0 && n->d < kTwoTo64)) return std::nullopt;
  return static_cast<std::uint64_t>(n->d);
}

std::optional<double> JsonAsDouble(const Json::Value& v) {
  auto n = JsonNumberOf(v);
  if (!n) return std::nullopt;
  return n->AsDouble();
}

// Integers pass through double too, so large ones may be rounded; the signed 64-bit maximum rounds
// up to 2^63 and is refused.
std::optional<std::int64_t> JsonAsTruncated(const Json::Value& v) {
  auto d = JsonAsDouble(v);
  if (!d || !(*d >= -kTwoTo63 && *d < kTwoTo63)) return std::nullopt;
  return static_cast<std::int64_t>(*d);
}

std::optional<std::int64_t> JsonAsIntIn(const Json::Value& v, std::int64_t lo, std::int64_t hi) {
  auto n = JsonNumberOf(v);
  if (!n || n->kind == Number::kBig) return std::nullopt;
  std::int64_t i = n->i;
  if (n->kind == Number::kReal) {
    if (!(n->d >= -kTwoTo63 && n->d < kTwoTo63)) return std::nullopt;
    i = static_cast<std::int64_t>(n->d);
  }
  // The range is checked after truncation: with limits 0 to 5, both 5.9 and -0.5 are accepted, as
  // 5 and 0.
  if (i < lo || i > hi) return std::nullopt;
  return i;
}

// Accepts the signed and the unsigned 32-bit range and keeps the bit pattern, so 4294967295 gives
// -1.
std::optional<std::int32_t> JsonAsInt32Bits(const Json::Value& v) {
  auto n = JsonNumberOf(v);
  if (!n || n->kind == Number::kBig) return std::nullopt;
  if (n->kind == Number::kInt) {
    if (n->i < INT32_MIN || n->i > UINT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n->i));
  }
  const double d = n->d;
  // Whole reals get the same double range as integers. Those with a fraction must truncate into
  // the signed range: 2147483647.5 gives 2147483647, while 4294967294.5 is refused.
  if (IsWhole(d) && d >= -2147483648.0 && d <= 4294967295.0)
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(d)));
  if (!(d > -2147483649.0 && d < 2147483648.0)) return std::nullopt;
  return static_cast<std::int32_t>(d);
}

std::optional<std::uint32_t> JsonAsUInt32Floor(const Json::Value& v) {
  auto n = JsonNumberOf(v);
  if (!n) return std::nullopt;
  const double d = n->AsDouble();
  // The limit is 2^32 itself, so 4294967295.9 still gives 4294967295, which JsonAsUInt32 refuses.
  // Negative fractions are refused, not rounded to zero.
  if (!(d >= 0.0 && d < 4294967296.0)) return std::nullopt;
  return n->kind == Number::kInt ? static_cast<std::uint32_t>(n->i) : static_cast<std::uint32_t>(d);
}

std::optional<bool> JsonAsBool(const Json::Value& v) {
  if (v.isBool()) return v.asBool();
  return std::nullopt;
}

std::optional<std::string> JsonAsText(const Json::Value& v) {
  if (!v.isString()) return std::nullopt;
  return v.asString();
}

// Null is refused here, although the library's own conversion would give an empty text.
std::optional<std::string> JsonAsTextForm(const Json::Value& v) {
  switch (v.type()) {
    case Json::stringValue:
    case Json::booleanValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      return v.asString();
    default:
      return std::nullopt;
  }
}

const Json::Value& JsonMember(const Json::Value& obj, const char* key) {
  // The library's find throws on lists and scalars, so the kind is tested first. The result refers
  // into `obj` or to the shared null, and must not outlive `obj`.
  if (!obj.isObject()) return Json::Value::nullSingleton();
  const Json::Value* found = obj.find(key, key + std::strlen(key));
  return found ? *found : Json::Value::nullSingleton();
}

// A key holding an explicit null counts as absent.
bool JsonHas(const Json::Value& obj, const char* key) { return !JsonMember(obj, key).isNull(); }

const Json::Value& JsonElement(const Json::Value& arr, Json::Value::ArrayIndex i) {
  if (!arr.isArray() || i >= arr.size()) return Json::Value::nullSingleton();
  return arr[i];
}

bool JsonFlag(const Json::Value& v) {
  if (v.isBool()) return v.asBool();
  const std::optional<double> n = JsonAsDouble(v);
  // Any nonzero number is true, even 0.5; null and texts such as "1" are false.
  return n && *n != 0;
}

int JsonInt(const Json::Value& obj, const char* key, int fallback) {
  return JsonAsInt32Bits(JsonMember(obj, key)).value_or(fallback);
}

unsigned JsonUInt(const Json::Value& obj, const char* key, unsigned fallback) {
  // A negative number yields the fallback and does not wrap, whereas JsonInt turns 4294967295 into
  // -1.
  return JsonAsUInt32Floor(JsonMember(obj, key)).value_or(fallback);
}

double JsonDouble(const Json::Value& obj, const char* key, double fallback) {
  return JsonAsDouble(JsonMember(obj, key)).value_or(fallback);
}

bool JsonBool(const Json::Value& obj, const char* key, bool fallback) {
  return JsonAsBool(JsonMember(obj, key)).value_or(fallback);
}

std::string JsonString(const Json::Value& obj, const char* key, const std::string& fallback) {
  auto text = JsonAsText(JsonMember(obj, key));
  // An empty text is a value and is returned as it is; only a missing or non-text member gives the
  // fallback.
  return text ? *std::move(text) : fallback;
}
