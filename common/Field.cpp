/*
 * Walks a table of fields over the bytes of a record. ShowFields builds JSON values,
 * ShowFieldsAsText writes the same content as text, and TakeFields stores JSON values back.
 * Objects go through the same functions again with the base moved to the object's place, while the
 * context stays the same, so a condition or count inside an object still looks at the whole
 * record. Taking stops at the first value that is refused and leaves the earlier ones written. The
 * walkers do not check their table; they rely on the rules that CheckFields tests.
 */
#include "common/Field.h"

#include <algorithm>
#include <charconv>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string.h>  // explicit_bzero
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "common/FieldText.h"
#include "common/Json.h"
#include "sdk/LeBytes.h"

namespace pf {
namespace {

// The value comes back zero-extended; the sign of a signed kind is put in later by SignExtend.
uint64_t ReadRaw(const uint8_t* base, size_t size, size_t off, uint32_t width) {
  switch (width) {
    case 1:
      return le::U8(base, size, off);
    case 2:
      return le::U16(base, size, off);
    case 4:
      return le::U32(base, size, off);
    case 8:
      return le::U64(base, size, off);
    default:
      return 0;
  }
}

bool WriteRaw(uint8_t* base, size_t size, size_t off, uint32_t width, uint64_t v) {
  switch (width) {
    case 1:
      return le::PutU8(base, size, off, static_cast<uint8_t>(v));
    case 2:
      return le::PutU16(base, size, off, static_cast<uint16_t>(v));
    case 4:
      return le::PutU32(base, size, off, static_cast<uint32_t>(v));
    case 8:
      return le::PutU64(base, size, off, v);
    default:
      return false;
  }
}

// Flips the sign bit and subtracts it again. For one byte, 0xFF becomes 0x7F - 0x80 = -1, while
// 0x7F becomes 0xFF - 0x80 = 127. `raw` must have no bits above its width, and the width must not
// be 0.
int64_t SignExtend(uint64_t raw, uint32_t width) {
  if (width >= 8) return static_cast<int64_t>(raw);
  unsigned bits = width * 8;
  uint64_t sign = uint64_t{1} << (bits - 1);
  return static_cast<int64_t>((raw ^ sign) - sign);
}

// The longest start of `text` that fits `width` bytes without cutting a
// UTF-8 character: a device keeps what it is sent, and half a character
// would show as another name at the next read. Bytes that are no UTF-8 are
// cut at the width.
std::string_view WholeCharacters(std::string_view text, size_t width) {
  if (text.size() <= width) return text;
  auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
  // Starts at the first byte that would be cut off and goes back over continuation bytes, three at
  // most, as a UTF-8 character has no more. With "abc" and a two-byte character in a width of 4,
  // byte 4 is a continuation and byte 3 the lead; 3 + 2 is more than 4, so only "abc" is kept.
  size_t lead = width;
  while (lead > 0 && width - lead < 3 && (byte(lead) & 0xC0) == 0x80) --lead;
  const uint8_t b = byte(lead);
  // The 2 also falls to bytes that start no character; the test for 0xC0 below keeps them from
  // being used as a lead.
  const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  // The character starting at `lead` runs past the width: it goes whole.
  if (b >= 0xC0 && lead + length > width) return text.substr(0, lead);
  return text.substr(0, width);
}

// The cap keeps the elements within the extent CheckFields has measured, whatever the function
// answers.
uint32_t Length(const Field& f, const FieldCtx& ctx) {
  if (!f.countFn) return f.count;
  uint32_t n = f.countFn(ctx);
  return n < f.count ? n : f.count;
}

// What a record shows, the same for the tree (ShowFields) and the text
// (ShowFieldsAsText): no field written only or whose condition fails; a
// single value, or a list of the field's length, left out when it is empty
// and the field says so. `single(f)` or `list(f, n)` is called for each.
template <class Single, class List>
void ForEachShown(FieldList fields, const FieldCtx& ctx, Single&& single, List&& list) {
  for (const Field& f : fields) {
    if ((f.flags & kWriteOnly) || (f.showIf && !f.showIf(ctx))) continue;
    if (f.count == 0) {
      single(f);
      continue;
    }
    const uint32_t n = Length(f, ctx);
    // Without the flag an empty list is still shown, as an empty array.
    if (n == 0 && (f.flags & kOmitEmpty)) continue;
    list(f, n);
  }
}

// Where element `k` of a list field lies in its record.
size_t ElementOffset(const Field& f, uint32_t k) { return f.offset + size_t{k} * f.Step(); }

// An object's members are read from its place on; past the end of the
// record they read as zero, as every field does there.
struct MemberBytes {
  const uint8_t* base;
  size_t size;
};
MemberBytes MembersAt(const uint8_t* base, size_t size, size_t off) {
  // Tested before the addition, so no pointer beyond the record is ever formed. An offset equal to
  // the size gives a place with no bytes.
  return off <= size ? MemberBytes{base + off, size - off} : MemberBytes{nullptr, 0};
}

// The member `key` of an object, or null; never adds the member.
const Json::Value& Member(const Json::Value& obj, const char* key) {
  // TakeFields lets a null object through, and each of its keys then counts as missing.
  if (!obj.isObject()) return Json::Value::nullSingleton();
  const Json::Value* found = obj.find(key, key + std::strlen(key));
  return found ? *found : Json::Value::nullSingleton();
}

Json::Value ShowInteger(const Field& f, uint64_t raw) {
  // A choice in the table comes before the kind. Show::Int on a 32-bit field turns 0xFFFFFFFF into
  // -1, but a narrower field is not sign-extended on this path: 0xFFFF stays 65535.
  switch (f.show) {
    case Show::Bool:
      return Json::Value(raw != 0);
    case Show::Int:
      if (f.width == 8) return Json::Value(static_cast<Json::Int64>(raw));
      return Json::Value(static_cast<Json::Int>(static_cast<uint32_t>(raw)));
    case Show::UInt:
      if (f.width == 8) return Json::Value(static_cast<Json::UInt64>(raw));
      return Json::Value(static_cast<Json::UInt>(raw));
    case Show::Auto:
      break;
  }
  switch (f.kind) {
    case Kind::U8:
    case Kind::U16:
      return Json::Value(static_cast<Json::Int>(raw));
    case Kind::U32:
      return Json::Value(static_cast<Json::UInt>(raw));
    case Kind::U64:
      return Json::Value(static_cast<Json::UInt64>(raw));
    case Kind::I64:
      return Json::Value(static_cast<Json::Int64>(raw));
    default:
      // Only the signed kinds up to 32 bits come here from ShowOne.
      return Json::Value(static_cast<Json::Int>(SignExtend(raw, f.width)));
  }
}

Json::Value ShowOne(const Field& f, const uint8_t* base, size_t size, size_t off, const FieldCtx& ctx) {
  switch (f.kind) {
    case Kind::F32: {
      uint32_t bits = le::U32(base, size, off);
      float v;
      // Copying the bits reads them as a float without breaking the aliasing rules.
      std::memcpy(&v, &bits, sizeof v);
      return Json::Value(static_cast<double>(v));
    }
    case Kind::F64: {
      uint64_t bits = le::U64(base, size, off);
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return Json::Value(v);
    }
    case Kind::Text:
      return Json::Value(le::Text(base, size, off, f.width));
    case Kind::Date: {
      // The longest text, a year of 65535 and five values of three digits, takes 25 characters and
      // a NUL. The numbers are shown as stored, without a check that they make a date.
      char text[32];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", le::U16(base, size, off),
                    le::U8(base, size, off + 2), le::U8(base, size, off + 3), le::U8(base, size, off + 4),
                    le::U8(base, size, off + 5), le::U8(base, size, off + 6));
      return Json::Value(text);
    }
    case Kind::Bits:
      return Json::Value(static_cast<Json::Int>(le::Bits(base, size, off, f.low, f.bits)));
    case Kind::Object: {
      Json::Value obj(Json::objectValue);
      const MemberBytes members = MembersAt(base, size, off);
      ShowFields(f.Members(), members.base, members.size, ctx, obj);
      return obj;
    }
    case Kind::Codec: {
      // A codec gets a bare pointer and no size, so it must find all its bytes there. A field that
      // is only partly within the record is therefore shown from zeros alone, not from the bytes
      // that are left.
      if (le::Fits(size, off, f.width)) return f.codec->show(f, base + off, ctx);
      std::vector<uint8_t> zeros(f.width, 0);
      return f.codec->show(f, zeros.data(), ctx);
    }
    default:
      return ShowInteger(f, ReadRaw(base, size, off, f.width));
  }
}

bool TakeInteger(const Field& f, const Json::Value& v, uint64_t& raw) {
  Take take = f.take;
  // Auto depends on the kind alone, and U32 falls to Int like the smaller kinds. A U32 field that
  // has to take values from 2^31 up needs UInt or Bits32 in its table.
  if (take == Take::Auto) {
    if (f.kind == Kind::U64) take = Take::UInt64;
    else if (f.kind == Kind::I64) take = Take::Int64;
    else take = Take::Int;
  }
  int64_t s = 0;
  switch (take) {
    case Take::Int:
      if (!TakeInt(v, s)) return false;
      break;
    case Take::UInt:
      if (!TakeUInt(v, s)) return false;
      break;
    case Take::Int64:
      if (!TakeInt64(v, s)) return false;
      break;
    // Returns from here because `s` is signed and could not hold values from 2^63 up.
    case Take::UInt64: {
      uint64_t u = 0;
      if (!TakeUInt64(v, u)) return false;
      raw = u;
      return true;
    }
    case Take::Bits32:
      if (!TakeInt32Bits(v, s)) return false;
      break;
    case Take::Bool: {
      bool b = false;
      if (!TakeBool(v, b)) return false;
      s = b ? 1 : 0;
      break;
    }
    case Take::IntOrBool:
      if (v.isBool()) s = v.asBool() ? 1 : 0;
      else if (!TakeInt(v, s)) return false;
      break;
    default:  // Double, and Real on an integer field
      if (!TakeTruncated(v, s)) return false;
      break;
  }
  // A negative number becomes its two's complement, and WriteRaw keeps the low bytes: -1 in a
  // one-byte field is stored as 0xFF, and 300 as 44. There is no range check against the field's
  // width.
  raw = static_cast<uint64_t>(s);
  return true;
}

bool TakeOne(const Field& f, const Json::Value& v, uint8_t* base, size_t size, size_t off, const FieldCtx& ctx) {
  switch (f.kind) {
    case Kind::F32:
    case Kind::F64: {
      double d = 0;
      if (!TakeDouble(v, d)) return false;
      if (f.kind == Kind::F64) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return le::PutU64(base, size, off, bits);
      }
      float x = static_cast<float>(d);
      uint32_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      return le::PutU32(base, size, off, bits);
    }
    case Kind::Text: {
      std::string text;
      // Joined into one expression instead of returning early, so the wipe below runs whether or
      // not the text was stored. The length compared with the width is in bytes, not characters.
      bool ok = TakeText(v, text) && !((f.flags & kNoCut) && text.size() > f.width) &&
                le::PutText(base, size, off, f.width, WholeCharacters(text, f.width));
      // Texts may be passwords: no copy is left behind in freed memory.
      if (!text.empty()) explicit_bzero(text.data(), text.size());
      return ok;
    }
    case Kind::Date:
      return false;  // shown only
    case Kind::Bits: {
      int64_t n = 0;
      if (!TakeInt(v, n) || !le::Fits(size, off, 1)) return false;
      // For three bits from bit 2 the mask is 7 << 2 = 0x1C. A value too large for the bits loses
      // its upper part: 9 is stored as 1, and the neighbouring bits stay as they were.
      const unsigned mask = ((1u << f.bits) - 1u) << f.low;
      base[off] = static_cast<uint8_t>((base[off] & ~mask) | ((static_cast<unsigned>(n) << f.low) & mask));
      return true;
    }
    case Kind::Object:
      // A write needs the whole object within the record, whereas showing takes the bytes there
      // are and zeros for the rest.
      if (!le::Fits(size, off, f.width)) return false;
      return TakeFields(f.Members(), v, base + off, size - off, ctx);
    case Kind::Codec:
      if (!le::Fits(size, off, f.width)) return false;
      return f.codec->take(f, v, base + off, ctx);
    default: {
      uint64_t raw = 0;
      if (!TakeInteger(f, v, raw)) return false;
      return WriteRaw(base, size, off, f.width, raw);
    }
  }
}

// The width a kind must have, or 0 for Text, Object and Codec, whose width comes from the table.
uint32_t KindWidth(Kind k) {
  switch (k) {
    case Kind::U8:
    case Kind::I8:
      return 1;
    case Kind::U16:
    case Kind::I16:
      return 2;
    case Kind::U32:
    case Kind::I32:
    case Kind::F32:
      return 4;
    case Kind::U64:
    case Kind::I64:
    case Kind::F64:
      return 8;
    case Kind::Date:
      return 7;
    case Kind::Bits:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Members already in `out` stay, except that a field with the same key replaces the old value.
// Several tables can thus fill one object.
void ShowFields(FieldList fields, const uint8_t* base, size_t size, const FieldCtx& ctx, Json::Value& out) {
  ForEachShown(
      fields, ctx, [&](const Field& f) { out[f.key] = ShowOne(f, base, size, f.offset, ctx); },
      [&](const Field& f, uint32_t n) {
        Json::Value list(Json::arrayValue);
        for (uint32_t k = 0; k < n; ++k) list.append(ShowOne(f, base, size, ElementOffset(f, k), ctx));
        out[f.key] = std::move(list);
      });
}

Json::Value ShowRecord(FieldList fields, const uint8_t* base, size_t size) {
  Json::Value out(Json::objectValue);
  ShowFields(fields, base, size, FieldCtx{nullptr, base, size}, out);
  return out;
}

namespace {

template <class Int>
void AppendInteger(Int value, std::string& out) {
  // The longest 64-bit number takes 20 characters, sign included, and to_chars adds no NUL.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A key made of printable ASCII other than the quote and the backslash is
// written as it stands; any other through the writer, which escapes it.
void AppendKey(std::string_view key, std::string& out) {
  const bool plain =
      std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
  if (!plain) return AppendValueText(Json::Value(std::string(key)), out);
  out += '"';
  out += key;
  out += '"';
}

void AppendShownText(const Field& f, const uint8_t* base, size_t size, size_t off, const FieldCtx& ctx,
                     std::string& out) {
  // Only objects are taken apart here. Any other kind goes through ShowOne, which keeps the text
  // equal to what the tree would show.
  if (f.kind != Kind::Object) return AppendValueText(ShowOne(f, base, size, off, ctx), out);
  MemberTexts members;
  const MemberBytes at = MembersAt(base, size, off);
  ShowFieldsAsText(f.Members(), at.base, at.size, ctx, members);
  AppendObjectText(members, out);
}

}  // namespace

void AppendValueText(const Json::Value& value, std::string& out) {
  switch (value.type()) {
    case Json::intValue:
      return AppendInteger(value.asLargestInt(), out);
    case Json::uintValue:
      return AppendInteger(value.asLargestUInt(), out);
    case Json::booleanValue:
      out += value.asBool() ? "true" : "false";
      return;
    case Json::nullValue:
      out += "null";
      return;
    default: {
      // Texts, reals and what codecs build: rare, and the writer's own form.
      const std::string text = JsonWrite(value);
      // Leaves out the last character of what JsonWrite returns. This relies on the writer ending
      // its text with one that is not part of the value.
      out.append(text, 0, text.size() - 1);
    }
  }
}

void ShowFieldsAsText(FieldList fields, const uint8_t* base, size_t size, const FieldCtx& ctx, MemberTexts& members) {
  ForEachShown(
      fields, ctx,
      [&](const Field& f) {
        std::string text;
        AppendShownText(f, base, size, f.offset, ctx, text);
        // Collected and not written at once, because AppendObjectText has to sort the members
        // first.
        members.emplace_back(f.key, std::move(text));
      },
      [&](const Field& f, uint32_t n) {
        std::string text = "[";
        for (uint32_t k = 0; k < n; ++k) {
          if (k) text += ',';
          AppendShownText(f, base, size, ElementOffset(f, k), ctx, text);
        }
        members.emplace_back(f.key, text + ']');
      });
}

void AppendObjectText(MemberTexts& members, std::string& out) {
  // Puts the caller's list itself in order. The sort is stable so that members with the same key
  // keep the order in which they were added, which the loop below depends on.
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out += '{';
  bool first = true;
  for (size_t i = 0; i < members.size(); ++i) {
    // Of several members with one key only the last is written, just as a later value replaces an
    // earlier one in ShowFields.
    if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
    if (!first) out += ',';
    first = false;
    AppendKey(members[i].first, out);
    out += ':';
    out += members[i].second;
  }
  out += '}';
}

bool TakeFields(FieldList fields, const Json::Value& obj, uint8_t* base, size_t size, const FieldCtx& ctx) {
  if (!obj.isObject() && !obj.isNull()) return false;
  for (const Field& f : fields) {
    // Shown only: read-only fields, and codecs that cannot take a value.
    if ((f.flags & kReadOnly) || (f.kind == Kind::Codec && !f.codec->take) || (f.takeIf && !f.takeIf(ctx))) continue;
    const Json::Value& v = Member(obj, f.key);
    // Without the flag a missing key is not passed over: it goes on to TakeOne as null.
    if ((f.flags & kWhenPresent) && v.isNull()) continue;
    if (f.count == 0) {
      if (!TakeOne(f, v, base, size, f.offset, ctx)) return false;
      continue;
    }
    // Null stands for a list with no elements; any other value that is no array is refused.
    if (!v.isArray() && !v.isNull()) return false;
    // Asked only when the field's turn comes. If the context's record is the one being written, a
    // count stored by an earlier field already applies, so the order of the table matters.
    uint32_t n = Length(f, ctx);
    uint32_t given = v.isArray() ? v.size() : 0;
    // With a length of 8 and three elements given, all 8 are written, the last five from null;
    // with kGiven only three are, and the others keep their bytes. Elements past the length are
    // ignored without an error.
    if ((f.flags & kGiven) && given < n) n = given;
    for (uint32_t k = 0; k < n; ++k) {
      const Json::Value& e = k < given ? v[k] : Json::Value::nullSingleton();
      if (!TakeOne(f, e, base, size, f.offset + size_t{k} * f.Step(), ctx)) return false;
    }
  }
  return true;
}

std::string CheckFields(FieldList fields, size_t size, Use use) {
  std::set<std::string> keys;
  for (const Field& f : fields) {
    // Built before the key is tested, hence the care for a null key.
    std::string at = std::string("\"") + (f.key ? f.key : "") + "\" at " + std::to_string(f.offset);
    if (!f.key || !*f.key) return "a field without key at " + std::to_string(f.offset);
    // Each call has its own set, so an object may use a key that also stands outside it.
    if (!keys.insert(f.key).second) return at + ": key used twice";
    uint32_t natural = KindWidth(f.kind);
    if (natural && f.width != natural) return at + ": width does not fit its kind";
    if (f.width == 0) return at + ": no width";
    if (f.kind == Kind::Codec && (!f.codec || !f.codec->show)) return at + ": codec without show";
    // TakeFields would pass such a codec by without an error, so a table meant for writing has to
    // mark the field read-only.
    if (f.kind == Kind::Codec && !f.codec->take && use == Use::ShowAndTake && !(f.flags & kReadOnly))
      return at + ": codec without take";
    // Three bits from bit 6 would end at 9 and reach into the next byte.
    if (f.kind == Kind::Bits && (f.bits == 0 || f.low + f.bits > 8)) return at + ": bits outside their byte";
    if (f.kind == Kind::Object && f.subCount == 0) return at + ": object without members";
    if (f.countFn && f.count == 0) return at + ": a length without an array";
    if (f.count && f.stride && f.stride < f.width) return at + ": array elements overlap";
    if ((f.flags & (kReadOnly | kWriteOnly)) == (kReadOnly | kWriteOnly)) return at + ": neither shown nor written";
    // The offset is compared first so that the subtraction cannot wrap. In a record of 10 bytes,
    // four bytes at offset 8 fail because only 2 are left.
    if (f.offset > size || f.Extent() > size - f.offset)
      return at + ": runs past the record (" + std::to_string(size) + " bytes)";
    if (f.kind == Kind::Object) {
      // Member offsets count from the object, so its width takes the place of the record's size. A
      // fault inside is reported behind the outer key, which gives the path to it.
      std::string inner = CheckFields(f.Members(), f.width, use);
      if (!inner.empty()) return at + ": " + inner;
    }
  }
  return {};
}

}  // namespace pf
