// The reader family at the edges where its integer rules differ, and the
// forms the field engine and the commands rely on.
#include "common/JsonRead.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "testing/JsonTestSupport.h"

namespace {

// Typed as an optional rather than a bare nullopt, so it compares directly with the widened
// results below.
constexpr std::optional<std::int64_t> no = std::nullopt;

// The columns part where the cut and the range test come in a different order. For 2147483647.5,
// JsonAsInt32 tests first and refuses, since the real lies above INT32_MAX; JsonAsIntIn cuts first
// and takes 2147483647.
TEST(JsonRead, IntegerRulesAtTheirEdges) {
  struct Case {
    const char* json;
    // All expectations are 64 bits wide, so that -1 and 4294967295 fit in the same column type.
    std::optional<std::int64_t> int32, uint32, intIn, bits, floor;
  } cases[] = {
      //  json               Int32        UInt32       IntIn(int)   Int32Bits     UInt32Floor
      {"true", no, no, no, no, no},  // a boolean is no number
      {"false", no, no, no, no, no},
      {"-1", -1, no, -1, -1, no},
      {"-0.5", 0, no, 0, 0, no},
      {"2147483647.5", no, 2147483647, 2147483647, 2147483647, 2147483647},
      {"-2147483648.5", no, no, INT32_MIN, INT32_MIN, no},
      {"3000000000", no, 3000000000, no, -1294967296, 3000000000},
      {"3000000000.0", no, 3000000000, no, -1294967296, 3000000000},
      {"3000000000.5", no, 3000000000, no, no, 3000000000},
      {"4294967295.5", no, no, no, no, 4294967295},
      {"1e19", no, no, no, no, no},
      {"\"5\"", no, no, no, no, no},
      {"null", no, no, no, no, no},
      {"[1]", no, no, no, no, no},
  };
  for (const Case& c : cases) {
    // Names the JSON text in a failure, as every row runs through the same five expectations.
    SCOPED_TRACE(c.json);
    Json::Value v = Parse(c.json);
    // Widening keeps the value and the refusal, so 3000000000 read as unsigned stays apart from
    // the same bits read as an int, 3000000000 - 2^32 = -1294967296. JsonAsIntIn needs no
    // widening: it answers 64 bits already.
    auto widen = [](auto r) { return r ? std::optional<std::int64_t>(*r) : std::nullopt; };
    EXPECT_EQ(widen(JsonAsInt32(v)), c.int32);
    EXPECT_EQ(widen(JsonAsUInt32(v)), c.uint32);
    EXPECT_EQ(JsonAsIntIn(v, INT32_MIN, INT32_MAX), c.intIn);
    EXPECT_EQ(widen(JsonAsInt32Bits(v)), c.bits);
    EXPECT_EQ(widen(JsonAsUInt32Floor(v)), c.floor);
  }
}

TEST(JsonRead, SixtyFourBitsBooleansAndTexts) {
  EXPECT_EQ(JsonAsInt64(Parse("9223372036854775807")), INT64_MAX);
  // This is 2^64 - 1: too large for the signed reader, yet exactly the top of the unsigned one.
  EXPECT_EQ(JsonAsInt64(Parse("18446744073709551615")), std::nullopt);
  EXPECT_EQ(JsonAsUInt64(Parse("18446744073709551615")), UINT64_MAX);
  EXPECT_EQ(JsonAsUInt64(Parse("-1")), std::nullopt);
  // The cut goes through a double: the largest integer rounds to 2^63.
  EXPECT_EQ(JsonAsTruncated(Parse("9223372036854775807")), std::nullopt);
  // Toward zero, not down: a floor would give -3.
  EXPECT_EQ(JsonAsTruncated(Parse("-2.9")), -2);
  // The cut comes before the comparison and the upper bound is inclusive, so 65535.9 becomes 65535
  // and passes, while 65536 is one too many.
  EXPECT_EQ(JsonAsIntIn(Parse("65535.9"), 0, 65535), 65535);
  EXPECT_EQ(JsonAsIntIn(Parse("65536"), 0, 65535), std::nullopt);

  // A boolean is no number and a number no boolean, whatever reads them.
  EXPECT_EQ(JsonAsBool(Parse("false")), false);
  EXPECT_EQ(JsonAsBool(Parse("true")), true);
  EXPECT_EQ(JsonAsBool(Parse("0")), std::nullopt);
  EXPECT_EQ(JsonAsBool(Parse("-3")), std::nullopt);
  EXPECT_EQ(JsonAsBool(Parse("\"true\"")), std::nullopt);
  EXPECT_EQ(JsonAsDouble(Parse("true")), std::nullopt);
  EXPECT_EQ(JsonAsInt64(Parse("true")), std::nullopt);
  EXPECT_EQ(JsonAsUInt64(Parse("false")), std::nullopt);
  EXPECT_FALSE(JsonIsIntLike(Parse("true")));

  // The same number is refused as a text but has a text form; an object has neither.
  EXPECT_EQ(JsonAsText(Parse("12")), std::nullopt);
  EXPECT_EQ(JsonAsTextForm(Parse("12")), "12");
  EXPECT_EQ(JsonAsTextForm(Parse("false")), "false");
  EXPECT_EQ(JsonAsTextForm(Parse("{}")), std::nullopt);
}

TEST(JsonRead, NullIsZeroForTheFieldEngineOnly) {
  std::int64_t n = 7;
  // The reader gives 32 bits and the target holds 64: JsonTakeOrZero converts on assignment.
  // Starting from 7 shows that a null really writes the zero.
  EXPECT_TRUE(JsonTakeOrZero(Json::Value(), JsonAsInt32, n));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(JsonTakeOrZero(Parse("\"x\""), JsonAsInt32, n));
  std::string text = "old";
  EXPECT_TRUE(JsonTakeOrZero(Json::Value(), JsonAsTextForm, text));
  EXPECT_EQ(text, "");
  // The zero for a null comes from JsonTakeOrZero alone; the strict reader beneath it still
  // refuses a null.
  EXPECT_EQ(JsonAsInt32(Json::Value()), std::nullopt);
}

TEST(JsonReaders, WrongKindsGiveFallback) {
  Json::Value v;
  ASSERT_TRUE(JsonParse(R"({"s":"x","b":true,"n":null,"big":1e20,"neg":-1,"arr":[1]})", v));
  EXPECT_EQ(JsonInt(v, "s", 7), 7);
  EXPECT_EQ(JsonInt(v, "b", 6), 6);
  EXPECT_EQ(JsonInt(v, "n", 4), 4);
  // 1e20 is a number but beyond every 32-bit range, so it takes the fallback just as a wrong kind
  // does.
  EXPECT_EQ(JsonInt(v, "big", 9), 9);
  // A negative number is refused, not wrapped round to 4294967295.
  EXPECT_EQ(JsonUInt(v, "neg", 2), 2u);
  EXPECT_EQ(JsonInt(v, "arr", 3), 3);
  EXPECT_EQ(JsonString(v, "b", "d"), "d");
  EXPECT_EQ(JsonInt(Json::Value("not an object"), "x", 5), 5);
  EXPECT_TRUE(JsonMember(v, "missing").isNull());
  // The key is there, but its value is null, which counts as not having it.
  EXPECT_FALSE(JsonHas(v, "n"));
}

// Flags are judged as reals: 0.5 must not be cut to 0 first, and 1e300 is on although no integer
// type holds it.
TEST(JsonReaders, FlagsAndElements) {
  const std::pair<const char*, bool> flags[] = {
      {"true", true}, {"false", false}, {"1", true},      {"0", false},   {"-2", true},  {"0.5", true},
      {"0.0", false}, {"null", false},  {"\"1\"", false}, {"[1]", false}, {"{}", false}, {"1e300", true},
  };
  for (const auto& [text, on] : flags) EXPECT_EQ(JsonFlag(Parse(text)), on) << text;
  Json::Value v;
  ASSERT_TRUE(JsonParse("[7,null]", v));
  EXPECT_EQ(JsonElement(v, 0), 7);
  // A null element and an index past the end look the same to the caller.
  EXPECT_TRUE(JsonElement(v, 1).isNull());
  EXPECT_TRUE(JsonElement(v, 2).isNull());
  // Plain indexing in the JSON library fails on a value that is no array; JsonElement must answer
  // a null instead.
  EXPECT_TRUE(JsonElement(Json::Value(7), 0).isNull());
  EXPECT_TRUE(JsonElement(Json::Value(Json::objectValue), 0).isNull());
}

}  // namespace
