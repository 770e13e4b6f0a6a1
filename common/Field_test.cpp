#include "common/Field.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/Json.h"
#include "sdk/LeBytes.h"
#include "testing/JsonTestSupport.h"

using namespace pf;

namespace {

constexpr Field kPoint[] = {I16("x", 0), I16("y", 2)};
constexpr Field kItem[] = {U32("item", 0)};

uint32_t CountFromByte7(const FieldCtx& ctx) { return le::U8(ctx.record, ctx.size, 7); }
bool FlagAt6(const FieldCtx& ctx) { return le::U8(ctx.record, ctx.size, 6) != 0; }

// A record of 64 bytes with one field of each shape the pages use.
constexpr Field kFields[] = {
    U8("u8", 8),
    I8("i8", 9),
    U16("u16", 10),
    I16("i16", 12),
    U32("u32", 16),
    I32("i32", 20),
    Text("name", 24, 6),
    U8("only", 30).WhenPresent(),
    U8("fixed", 31).ReadOnly(),
    U8("hidden", 32).WriteOnly(),
    U32("words", 36).Array(2).AsDouble(),
    U8("given", 44).Array(3).Given(),
    Object("pt", 48, kPoint).Array(2, 4),
    U8("dyn", 56).Array(4).CountFrom(CountFromByte7).OmitEmpty(),
    U8("cond", 60).TakeIf(FlagAt6),
};
constexpr size_t kSize = 64;

std::vector<uint8_t> Pattern() {
  std::vector<uint8_t> r(kSize);
  for (size_t i = 0; i < kSize; ++i) r[i] = static_cast<uint8_t>(0xA0 + i);
  r[6] = 0;  // "cond" not written
  r[7] = 2;  // two "dyn" entries
  return r;
}

Json::Value Show(const std::vector<uint8_t>& r) {
  Json::Value out(Json::objectValue);
  ShowFields(kFields, r.data(), r.size(), FieldCtx{nullptr, r.data(), r.size()}, out);
  return out;
}

bool Take(std::vector<uint8_t>& r, const char* json) {
  return TakeFields(kFields, Parse(json), r.data(), r.size(), FieldCtx{nullptr, r.data(), r.size()});
}

TEST(FieldEngine, ShowsEachKindAtItsWidthAndSign) {
  std::vector<uint8_t> r(kSize, 0);
  le::PutU8(r.data(), kSize, 8, 255);
  le::PutU8(r.data(), kSize, 9, 255);
  le::PutU16(r.data(), kSize, 10, 65535);
  le::PutU16(r.data(), kSize, 12, 65535);
  le::PutU32(r.data(), kSize, 16, 0xFFFFFFFFu);
  le::PutU32(r.data(), kSize, 20, 0xFFFFFFFFu);
  le::PutText(r.data(), kSize, 24, 6, "abcdefgh");  // fills the field: no terminating zero
  le::PutU8(r.data(), kSize, 30, 1);                // next byte must not join the text
  r[7] = 3;
  EXPECT_EQ(JsonWrite(Show(r)),
            "{\"cond\":0,\"dyn\":[0,0,0],\"fixed\":0,\"given\":[0,0,0],\"i16\":-1,\"i32\":-1,\"i8\":-1,"
            "\"name\":\"abcdef\",\"only\":1,\"pt\":[{\"x\":0,\"y\":0},{\"x\":0,\"y\":0}],\"u16\":65535,"
            "\"u32\":4294967295,\"u8\":255,\"words\":[0,0]}\n");
  r[7] = 0;  // no entries: no key at all
  EXPECT_FALSE(Show(r).isMember("dyn"));
}

TEST(FieldEngine, StoresTheLowBitsOfEachValue) {
  struct Case {
    const char* json;
    size_t offset, width;
    uint64_t expected;
  } cases[] = {
      {"{\"u8\":300}", 8, 1, 44},
      {"{\"u8\":-1}", 8, 1, 255},
      {"{\"u16\":70000}", 10, 2, 4464},
      {"{\"i16\":-1}", 12, 2, 0xFFFF},
      {"{\"u8\":2.9}", 8, 1, 2},
      {"{\"u32\":-2}", 16, 4, 0xFFFFFFFE},
      {"{\"words\":[4294967295,-1]}", 36, 8, 0xFFFFFFFFFFFFFFFFull},
      {"{\"words\":[1e9,-2.7]}", 36, 8, 0xFFFFFFFE3B9ACA00ull},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> r = Pattern();
    ASSERT_TRUE(Take(r, c.json)) << c.json;
    uint64_t got = c.width == 8   ? le::U64(r.data(), kSize, c.offset)
                   : c.width == 4 ? le::U32(r.data(), kSize, c.offset)
                   : c.width == 2 ? le::U16(r.data(), kSize, c.offset)
                                  : le::U8(r.data(), kSize, c.offset);
    EXPECT_EQ(got, c.expected) << c.json;
  }
}

// A text longer than its field (6 bytes here) is cut before a character
// that would not fit whole; bytes that are no UTF-8 are cut at the width.
TEST(FieldEngine, TextsAreCutAtAWholeCharacter) {
  struct Case {
    const char* json;
    const char* stored;
  } cases[] = {
      {R"({"name":"abcdefgh"})", "abcdef"},          {R"({"name":"abcde\u00e9"})", "abcde"},
      {R"({"name":"abcd\u00e9x"})", "abcd\xC3\xA9"}, {R"({"name":"ab\u4e2d\u4e2d"})", "ab\xE4\xB8\xAD"},
      {R"({"name":"abc\ud83d\ude00"})", "abc"},      {R"({"name":"\u4e2d\u4e2d\u4e2d"})", "\xE4\xB8\xAD\xE4\xB8\xAD"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> r = Pattern();
    ASSERT_TRUE(Take(r, c.json)) << c.json;
    EXPECT_EQ(le::Text(r.data(), kSize, 24, 6), c.stored) << c.json;
    EXPECT_EQ(r[30], Pattern()[30]) << c.json;
  }
  // Stray continuation bytes after a whole character are cut at the width.
  Json::Value obj(Json::objectValue);
  obj["name"] = std::string("abcde\x80\x80\x80", 8);
  std::vector<uint8_t> r = Pattern();
  ASSERT_TRUE(TakeFields(kFields, obj, r.data(), r.size(), FieldCtx{nullptr, r.data(), r.size()}));
  EXPECT_EQ(le::Text(r.data(), kSize, 24, 6), std::string("abcde\x80"));
}

TEST(FieldEngine, MissingKeysWriteZeroUnlessTheyAreWrittenOnlyWhenPresent) {
  std::vector<uint8_t> r = Pattern();
  const std::vector<uint8_t> before = r;
  ASSERT_TRUE(Take(r, "{\"only\":null}"));
  for (size_t off : {8, 9, 16, 20, 36, 40, 48, 50, 52, 54, 56, 57}) EXPECT_EQ(r[off], 0) << off;
  EXPECT_EQ(le::Text(r.data(), kSize, 24, 6), "");
  // Kept: only-when-present, read-only, given-only arrays, lengths past the
  // device's count, conditions that do not hold, and bytes of no field.
  for (size_t off : {0, 1, 2, 3, 4, 5, 6, 7, 30, 31, 44, 45, 46, 58, 59, 60, 61, 62, 63})
    EXPECT_EQ(r[off], before[off]) << off;
  EXPECT_EQ(r[32], 0);  // write-only still written
}

TEST(FieldEngine, ArraysAndObjectsStayWithinTheirPlaces) {
  std::vector<uint8_t> r = Pattern();
  const std::vector<uint8_t> before = r;
  r[6] = 1;
  ASSERT_TRUE(Take(r,
                   "{\"given\":[1,2,3,4,5],\"dyn\":[9,9,9,9],\"pt\":[{\"x\":-2},{\"y\":70000},{\"x\":5}],"
                   "\"only\":7,\"cond\":8,\"name\":\"0123456789\",\"u8\":1}"));
  EXPECT_EQ(r[44], 1);
  EXPECT_EQ(r[46], 3);
  EXPECT_EQ(r[47], before[47]);  // not past the array
  EXPECT_EQ(r[56], 9);
  EXPECT_EQ(r[57], 9);
  EXPECT_EQ(r[58], before[58]);  // only as many as the device says
  EXPECT_EQ(le::U16(r.data(), kSize, 48), 0xFFFE);
  EXPECT_EQ(le::U16(r.data(), kSize, 50), 0);
  EXPECT_EQ(le::U16(r.data(), kSize, 54), 4464);
  EXPECT_EQ(r[30], 7);
  EXPECT_EQ(r[60], 8);
  EXPECT_EQ(le::Text(r.data(), kSize, 24, 6), "012345");
  EXPECT_EQ(r[30], 7);  // the text stopped at its width
  ASSERT_TRUE(Take(r, "{\"given\":[]}"));
  EXPECT_EQ(r[44], 1);  // an empty list keeps the bytes
}

TEST(FieldEngine, RefusesValuesOfTheWrongKind) {
  const char* wrong[] = {
      "{\"u8\":\"3\"}",         // text for a number
      "{\"u8\":[1]}",           // list for a number
      "{\"u8\":2147483648}",    // beyond the signed conversion
      "{\"u8\":true}",          // a boolean for a number
      "{\"words\":[\"x\"]}",    // text inside a list
      "{\"words\":[1e30]}",     // beyond 64 bits
      "{\"words\":{\"0\":1}}",  // object for a list
      "{\"pt\":[3]}",           // number for an object
      "{\"name\":{}}",          // object for a text
      "[1]",                    // a list for the record
      "7",
  };
  for (const char* json : wrong) {
    std::vector<uint8_t> r = Pattern();
    EXPECT_FALSE(Take(r, json)) << json;
  }
  constexpr Field kUnsigned[] = {U32("v", 4).AsUInt()};
  std::vector<uint8_t> r(8, 0);
  EXPECT_FALSE(TakeFields(kUnsigned, Parse("{\"v\":-1}"), r.data(), 8, {}));
  EXPECT_TRUE(TakeFields(kUnsigned, Parse("{\"v\":4294967295}"), r.data(), 8, {}));
  EXPECT_FALSE(TakeFields(kUnsigned, Parse("{\"v\":4294967296}"), r.data(), 8, {}));
  // Texts take numbers in their decimal form, as the library's conversion does.
  constexpr Field kText[] = {Text("t", 0, 8)};
  ASSERT_TRUE(TakeFields(kText, Parse("{\"t\":42}"), r.data(), 8, {}));
  EXPECT_EQ(le::Text(r.data(), 8, 0, 8), "42");
}

TEST(FieldEngine, CheckFindsUnsoundTables) {
  EXPECT_EQ(CheckFields(kFields, kSize), "");
  constexpr Field kPast[] = {U32("a", 62)};
  constexpr Field kTwice[] = {U8("a", 4), U8("a", 5)};
  constexpr Field kOverlap[] = {U32("a", 4).Array(2, 2)};
  constexpr Field kNoKey[] = {U8(nullptr, 4)};
  constexpr Field kLongArray[] = {U8("a", 60).Array(5)};
  static constexpr Field kInner[] = {U32("a", 2)};
  constexpr Field kObjPast[] = {Object("o", 60, kInner)};
  constexpr Field kLenNoArray[] = {U8("a", 4).CountFrom(CountFromByte7)};
  constexpr Field kItems[] = {Items("list", 4, kItem, 16)};
  EXPECT_EQ(CheckFields(kItems, 68), "");
  EXPECT_NE(CheckFields(kItems, 67), "");
  for (FieldList bad : {FieldList(kPast), FieldList(kTwice), FieldList(kOverlap), FieldList(kNoKey),
                        FieldList(kLongArray), FieldList(kObjPast), FieldList(kLenNoArray)})
    EXPECT_NE(CheckFields(bad, kSize), "") << (bad[0].key ? bad[0].key : "(none)");
}

// The kinds of the device messages and device information: dates and bit
// fields, and records the device sent shorter than their table.
Json::Value ShowUpper(const Field&, const uint8_t* at, const FieldCtx&) { return at[0] + 1000; }
const FieldCodec kShowOnly{&ShowUpper, nullptr};
constexpr Field kMessage[] = {
    Date("when", 0), Bits("low", 7, 0, 3), Bits("high", 7, 5, 3), Object("o", 8, kPoint), Custom("c", 12, 1, kShowOnly),
};

TEST(FieldEngine, DatesBitsAndShortRecords) {
  std::vector<uint8_t> r = {0xE8, 0x07, 12, 31, 23, 59, 7, 0xB5, 1, 0, 0xFF, 0xFF, 9};
  EXPECT_EQ(JsonWrite(ShowRecord(kMessage, r.data(), r.size())),
            "{\"c\":1009,\"high\":5,\"low\":5,\"o\":{\"x\":1,\"y\":-1},\"when\":\"2024-12-31-23-59-07\"}\n");
  // Whatever lies beyond the record reads as zero, objects and codecs too.
  EXPECT_EQ(JsonWrite(ShowRecord(kMessage, r.data(), 3)),
            "{\"c\":1000,\"high\":0,\"low\":0,\"o\":{\"x\":0,\"y\":0},\"when\":\"2024-12-00-00-00-00\"}\n");
  // A bit field writes only its bits; a date and a show-only codec never.
  ASSERT_TRUE(TakeFields(kMessage, Parse("{\"low\":10,\"high\":0,\"when\":\"x\",\"c\":1}"), r.data(), r.size(), {}));
  EXPECT_EQ(r[7], 0x12);
  EXPECT_EQ(r[0], 0xE8);
  EXPECT_EQ(r[12], 9);
  // Such a table is sound only for showing; bits stay within their byte.
  EXPECT_NE(CheckFields(kMessage, r.size()), "");
  EXPECT_EQ(CheckFields(kMessage, r.size(), Use::ShowOnly), "");
  constexpr Field kWideBits[] = {Bits("b", 0, 6, 3)};
  EXPECT_NE(CheckFields(kWideBits, 1, Use::ShowOnly), "");
}

}  // namespace
