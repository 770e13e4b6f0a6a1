// The field engine of the device records. A record is described as a table
// of fields (JSON key, offset, kind and width, how a value is shown and how
// it is taken back, when it is written, arrays and sub-objects); the engine
// turns records into JSON and JSON back into records through bounds-checked
// little-endian accessors: a read beyond the record gives zero, a write
// beyond it fails. The parameter pages read and write their records with it;
// the device messages and the device information are shown with it. One
// engine, one table per record, and one test that checks every table.
//
//   using namespace pf;
//   constexpr Field kRect[] = {I16("x", 0), I16("y", 2), I16("w", 4), I16("h", 6)};
//   constexpr Field kFields[] = {
//       U8("Enable", 8),
//       U8("MbRow", 13).ReadOnly(),
//       U8("SirenType", 612).WhenPresent(),
//       U32("RecordChannel", 408).Array(8).AsDouble(),
//       Text("Name", 20, 32),
//       Object("Rect", 404, kRect).Array(4, 8),
//   };
#pragma once
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace pf {

struct Field;
using FieldList = std::span<const Field>;

// What conditions, counts and codecs may look at: the owner of the table
// (whatever its user puts there; the engine never looks at it) and the
// whole record the field lies in.
struct FieldCtx {
  const void* owner = nullptr;
  const uint8_t* record = nullptr;
  size_t size = 0;
};

using CountFn = uint32_t (*)(const FieldCtx&);
using CondFn = bool (*)(const FieldCtx&);

// A kind the built-in ones do not cover. The engine calls it only with
// `width` bytes available at `at` (zeros where the record ends early).
// `take` answers false for a value of the wrong kind; a codec that is only
// shown has none, and a write passes it by.
struct FieldCodec {
  Json::Value (*show)(const Field& f, const uint8_t* at, const FieldCtx& ctx);
  bool (*take)(const Field& f, const Json::Value& v, uint8_t* at, const FieldCtx& ctx);
};

enum class Kind : uint8_t { U8, I8, U16, I16, U32, I32, U64, I64, F32, F64, Text, Date, Bits, Object, Codec };

// How a JSON value becomes the field's bytes (the JSON library's
// conversions; a value they refuse is a wrong kind).
enum class Take : uint8_t {
  Auto,    // Int for integers up to 32 bits, Int64/UInt64 for 64, Real for floats
  Int,     // signed 32-bit, low bits stored
  UInt,    // unsigned 32-bit, low bits stored
  Double,  // any number, cut toward zero to 64 bits, low bits stored
  Int64,
  UInt64,
  Real,       // a double, stored as the field's float
  Bool,       // stored as 1 or 0
  IntOrBool,  // Int, and true and false as 1 and 0: for the fields whose
              // record says a switch may come as a boolean
  Bits32,     // any integer from -2^31 to 2^32-1, signed or not, low bits stored:
              // every value shown at 32 bits, either way, can be taken back
};

// How the field's bytes become a JSON value.
enum class Show : uint8_t {
  Auto,  // int for fields below 32 bits and signed 32, uint for unsigned 32
  Int,   // the low 32 bits as a signed int
  UInt,  // zero-extended, as unsigned
  Bool,  // true when nonzero
};

enum FieldFlag : uint16_t {
  kReadOnly = 1 << 0,     // shown, never written
  kWriteOnly = 1 << 1,    // written, never shown
  kWhenPresent = 1 << 2,  // written only when the key is there and not null
  kGiven = 1 << 3,        // arrays: only the elements given; none keeps all
  kOmitEmpty = 1 << 4,    // arrays: no key when the count is 0
  kNoCut = 1 << 5,        // Text: a longer text is refused, not cut (a cut
                          // password would not be the one typed)
};

struct Field {
  const char* key = nullptr;
  uint32_t offset = 0;
  Kind kind = Kind::U8;
  uint32_t width = 1;   // bytes of one element
  uint32_t count = 0;   // 0: a scalar; else the array's (greatest) length
  uint32_t stride = 0;  // bytes from one element to the next; 0: width
  Take take = Take::Auto;
  Show show = Show::Auto;
  uint16_t flags = 0;
  const Field* sub = nullptr;  // Object: the members, offsets from this field
  uint32_t subCount = 0;
  const FieldCodec* codec = nullptr;
  CountFn countFn = nullptr;   // arrays: the length now, capped at count
  CondFn takeIf = nullptr;     // written only when this holds
  CondFn showIf = nullptr;     // shown only when this holds
  intptr_t arg = 0;            // for codecs
  const char* name = nullptr;  // for codecs (e.g. a schedule kind)
  uint8_t low = 0;             // Bits: the lowest bit of the byte
  uint8_t bits = 0;            // Bits: how many

  constexpr Field Array(uint32_t n, uint32_t step = 0) const {
    Field f = *this;
    f.count = n;
    f.stride = step;
    return f;
  }
  constexpr Field With(uint16_t flag) const {
    Field f = *this;
    f.flags = static_cast<uint16_t>(f.flags | flag);
    return f;
  }
  constexpr Field ReadOnly() const { return With(kReadOnly); }
  constexpr Field WriteOnly() const { return With(kWriteOnly); }
  constexpr Field WhenPresent() const { return With(kWhenPresent); }
  constexpr Field Given() const { return With(kGiven); }
  constexpr Field OmitEmpty() const { return With(kOmitEmpty); }
  constexpr Field NoCut() const { return With(kNoCut); }
  constexpr Field As(Take t) const {
    Field f = *this;
    f.take = t;
    return f;
  }
  constexpr Field AsInt() const { return As(Take::Int); }
  constexpr Field AsUInt() const { return As(Take::UInt); }
  constexpr Field AsDouble() const { return As(Take::Double); }
  constexpr Field AsBool() const { return As(Take::Bool); }
  constexpr Field AsIntOrBool() const { return As(Take::IntOrBool); }
  constexpr Field AsBits32() const { return As(Take::Bits32); }
  constexpr Field Shown(Show s) const {
    Field f = *this;
    f.show = s;
    return f;
  }
  constexpr Field CountFrom(CountFn fn) const {
    Field f = *this;
    f.countFn = fn;
    return f;
  }
  constexpr Field TakeIf(CondFn fn) const {
    Field f = *this;
    f.takeIf = fn;
    return f;
  }
  constexpr Field ShowIf(CondFn fn) const {
    Field f = *this;
    f.showIf = fn;
    return f;
  }
  constexpr Field Arg(intptr_t a, const char* n = nullptr) const {
    Field f = *this;
    f.arg = a;
    f.name = n;
    return f;
  }

  constexpr uint32_t Step() const { return stride ? stride : width; }
  // Bytes the field covers from its offset.
  constexpr uint32_t Extent() const { return count ? Step() * (count - 1) + width : width; }
  constexpr FieldList Members() const { return FieldList(sub, subCount); }
};

constexpr Field Scalar(const char* key, uint32_t off, Kind kind, uint32_t width) {
  Field f;
  f.key = key;
  f.offset = off;
  f.kind = kind;
  f.width = width;
  return f;
}
constexpr Field U8(const char* key, uint32_t off) { return Scalar(key, off, Kind::U8, 1); }
constexpr Field I8(const char* key, uint32_t off) { return Scalar(key, off, Kind::I8, 1); }
constexpr Field U16(const char* key, uint32_t off) { return Scalar(key, off, Kind::U16, 2); }
constexpr Field I16(const char* key, uint32_t off) { return Scalar(key, off, Kind::I16, 2); }
constexpr Field U32(const char* key, uint32_t off) { return Scalar(key, off, Kind::U32, 4); }
constexpr Field I32(const char* key, uint32_t off) { return Scalar(key, off, Kind::I32, 4); }
constexpr Field U64(const char* key, uint32_t off) { return Scalar(key, off, Kind::U64, 8); }
constexpr Field I64(const char* key, uint32_t off) { return Scalar(key, off, Kind::I64, 8); }
constexpr Field F32(const char* key, uint32_t off) { return Scalar(key, off, Kind::F32, 4); }
constexpr Field F64(const char* key, uint32_t off) { return Scalar(key, off, Kind::F64, 8); }
// A byte string of fixed width, read up to its first zero, written cleared
// and cut to the width.
constexpr Field Text(const char* key, uint32_t off, uint32_t width) { return Scalar(key, off, Kind::Text, width); }
// A JSON object whose members lie at offsets from `off`.
template <size_t N>
constexpr Field Object(const char* key, uint32_t off, const Field (&members)[N]) {
  Field f = Scalar(key, off, Kind::Object, 0);
  f.sub = members;
  f.subCount = N;
  uint32_t extent = 0;
  for (const Field& m : members)
    if (m.offset + m.Extent() > extent) extent = m.offset + m.Extent();
  f.width = extent;
  return f;
}
// An array of one-member objects {"item": value}, a common shape of lists.
template <size_t N>
constexpr Field Items(const char* key, uint32_t off, const Field (&item)[N], uint32_t count, uint32_t stride = 0) {
  return Object(key, off, item).Array(count, stride);
}
// A date of seven bytes (16-bit year, then month, day, hour, minute and
// second) shown as "YYYY-MM-DD-hh-mm-ss"; never written.
constexpr Field Date(const char* key, uint32_t off) { return Scalar(key, off, Kind::Date, 7).ReadOnly(); }
// `bits` bits of the byte at `off` from bit `low`, as an int; a write
// changes only those bits.
constexpr Field Bits(const char* key, uint32_t off, uint8_t low, uint8_t bits) {
  Field f = Scalar(key, off, Kind::Bits, 1);
  f.low = low;
  f.bits = bits;
  return f;
}
constexpr Field Custom(const char* key, uint32_t off, uint32_t width, const FieldCodec& codec) {
  Field f = Scalar(key, off, Kind::Codec, width);
  f.codec = &codec;
  return f;
}

// Adds the shown fields of the record at `base` (`size` bytes) to `out`.
void ShowFields(FieldList fields, const uint8_t* base, size_t size, const FieldCtx& ctx, Json::Value& out);
// The shown fields of the record at `base` (`size` bytes) as a new object,
// for tables that need no owner.
Json::Value ShowRecord(FieldList fields, const uint8_t* base, size_t size);
// Writes the fields of `obj` (an object, or null for "every key missing")
// into the record at `base`. False when a value is of a wrong kind; the
// record may then be half written, so callers work on a copy.
bool TakeFields(FieldList fields, const Json::Value& obj, uint8_t* base, size_t size, const FieldCtx& ctx);
// Empty when the table is sound for a record of `size` bytes: every field
// within the record, keys present and unique within their object, widths that
// fit their kinds. Otherwise the first fault found. A table that is only
// shown may hold codecs that cannot take a value.
enum class Use : uint8_t { ShowAndTake, ShowOnly };
std::string CheckFields(FieldList fields, size_t size, Use use = Use::ShowAndTake);

// The JSON library's conversions, refusing where it would throw.
bool TakeInt(const Json::Value& v, int64_t& out);        // asInt
bool TakeUInt(const Json::Value& v, int64_t& out);       // asUInt
bool TakeInt64(const Json::Value& v, int64_t& out);      // asInt64
bool TakeUInt64(const Json::Value& v, uint64_t& out);    // asUInt64
bool TakeDouble(const Json::Value& v, double& out);      // asDouble
bool TakeTruncated(const Json::Value& v, int64_t& out);  // asDouble, cut toward zero
bool TakeBool(const Json::Value& v, bool& out);          // asBool
bool TakeInt32Bits(const Json::Value& v, int64_t& out);  // asInt or asUInt, as 32 bits
bool TakeText(const Json::Value& v, std::string& out);   // asString

}  // namespace pf
