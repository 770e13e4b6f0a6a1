/*
 * Runs text through the conversions against fixed tables: between UTF-8 and UTF-16, out to the
 * ANSI page, and from JSON values to UTF-16. The ANSI page is state shared between tests, so those
 * that depend on it use a fixture that puts UTF-8 back after each one. Lossy inputs sit beside
 * plain ones, which also fixes what is dropped or replaced.
 */
#include "common/TextConv.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

using namespace std::string_literals;

struct ConvCase {
  const char* name;
  std::string utf8;
  std::u16string wide;
  std::string backUtf8;  // WideToUtf8(wide)
};

TEST(TextConv, Utf8AndWideTable) {
  const ConvCase cases[] = {
      {"ascii", "abc", u"abc", "abc"},
      {"A e-acute", "A\xC3\xA9", u"A\u00E9", "A\xC3\xA9"},
      {"astral", "\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"empty", "", u"", ""},
      {"after NUL dropped", "ab\0cd"s, u"ab", "ab"},
      {"leading NUL", "\0x"s, u"", ""},
      {"broken UTF-8", "a\xFF", u"a\uFFFD", "a\xEF\xBF\xBD"},
  };
  // The way back need not restore the input: the byte FF widens to U+FFFD and returns as the three
  // bytes EF BF BD.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide);
    EXPECT_EQ(WideToUtf8(c.wide), c.backUtf8);
  }
  EXPECT_EQ(WideToUtf8(u"ab\0cd"s), "ab");
  EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");  // lone surrogate
}

class AnsiPage : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(SetAnsiCodePage("UTF-8")); }
};

TEST_F(AnsiPage, DefaultPageIsUtf8) {
  EXPECT_EQ(WideToAnsi(u"\u4E2D\u00E9"), "\xE4\xB8\xAD\xC3\xA9");
  EXPECT_EQ(Utf8ToAnsi("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
}

TEST_F(AnsiPage, LossyPageGivesTheDefaultCharacter) {
  ASSERT_TRUE(SetAnsiCodePage("WINDOWS-1252"));
  const struct {
    std::string utf8;
    std::string ansi;
  } cases[] = {
      {"A\xC3\xA9", "A\xE9"},                   // held by the page
      {"x\xE4\xB8\xADy", "x?y"},                // a CJK character it lacks
      {"\xF0\x9F\x98\x80", "?"},                // one default for a surrogate pair
      {"\xE2\x82\xAC\0\xE4\xB8\xAD"s, "\x80"},  // euro sign; nothing after the NUL
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    // Utf8ToAnsi is this same pair of steps, so both routes must agree, replacement characters
    // included.
    EXPECT_EQ(WideToAnsi(Utf8ToWide(c.utf8)), c.ansi) << c.utf8;
  }
}

TEST(TextConv, JsonWideForms) {
  Json::Value v;
  v["name"] = "Caf\xC3\xA9";
  v["n"] = 12;
  EXPECT_EQ(JsonAsWString(v["name"]), u"Caf\u00E9");
  EXPECT_EQ(JsonAsWString(v["n"]), u"12");
  EXPECT_EQ(JsonAsWString(Json::Value(true)), u"true");
  EXPECT_EQ(JsonAsWString(Json::Value()), u"");
  EXPECT_EQ(JsonAsWString(v), u"");  // an object has no string form, and no exception escapes
  EXPECT_EQ(JsonAsWString(Json::Value("a\0b"s)), u"a");
  // The writer orders members by name, so n precedes name although it was set second, and it ends
  // the text with a newline.
  EXPECT_EQ(JsonWriteWString(v), u"{\"n\":12,\"name\":\"Caf\u00E9\"}\n");
}

}  // namespace
