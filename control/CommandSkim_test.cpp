#include "control/CommandSkim.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Json.h"

namespace {

std::string Lists(const CommandSkim& s) {
  std::string out;
  for (const auto& l : s.lists)
    out += (out.empty() ? "" : " ") + (l.in ? *l.in + "." : "") + l.key + "=" + std::to_string(l.size);
  return out;
}

// What the look finds in a command's text: its envelope and the lengths of
// the lists in "Data" and one member deeper.
TEST(CommandSkim, FindsTheEnvelopeAndTheListsOfData) {
  const struct {
    const char* text;
    int mainType, subType;
    const char* lists;
  } cases[] = {
      {R"({"MainType":75,"SubType":87,"Data":{"ID":1,"startArr":[{"a":[1,2,3]},2,[],"]"]}})", 75, 87, "startArr=4"},
      {" \n{ \"SubType\" : 9 , \"Data\" : { \"chArr\" : [ ] , \"x\" : { \"l\" : [ 1 , { } ] } } , \"MainType\" : -5 "
       "}\r\n",
       -5, 9, "chArr=0 x.l=2"},
      {R"({"MainType":5,"Data":{"a":{"b":{"c":[1]}},"s":"[,]\"\\\u0041"}})", 5, 0, ""},
      {R"({"Data":[1,2],"MainType":1})", 1, 0, ""},
      {R"({"MainType":3,"SubType":1,"Data":{"p":[1.5e3,-0.25,true,false,null]}})", 3, 1, "p=5"},
      // A member named "" is a member like any other, not "Data" itself.
      {R"({"MainType":75,"SubType":87,"Data":{"ID":1,"":{"startArr":[1,2,3]},"startArr":[1]}})", 75, 87,
       ".startArr=3 startArr=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = SkimCommand(c.text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->mainType, c.mainType);
    EXPECT_EQ(s->subType, c.subType);
    EXPECT_EQ(Lists(*s), c.lists);
  }
  const auto s = SkimCommand(R"({"MainType":5,"Data":{"x":{"l":[1,2]},"l":[1]}})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ListSize("x", "l"), 2u);
  EXPECT_EQ(s->ListSize(nullptr, "l"), 1u);
  EXPECT_EQ(s->ListSize(nullptr, "x"), std::nullopt);
  EXPECT_EQ(s->ListSize("", "l"), std::nullopt);
  const auto blank = SkimCommand(R"({"MainType":5,"Data":{"":{"l":[1,2]},"l":[1]}})");
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->ListSize("", "l"), 2u);
  EXPECT_EQ(blank->ListSize(nullptr, "l"), 1u);
}

// Whatever the skim reads, the parser takes too: a text the parser refuses
// (a high surrogate without its pair, a number past the double's range) is
// left to it. Near those edges the skim may give up where the parser would
// take the text, never the other way.
TEST(CommandSkim, TakesNothingTheParserRefuses) {
  const struct {
    std::string value;
    bool parses, skimmed;
  } cases[] = {
      {R"("\ud800")", false, false},
      {R"("\uDBFFx")", false, false},
      {R"("\ud800\n1234")", false, false},
      {R"("\ud800\u12")", false, false},
      {R"("\ud83d\ude00")", true, true},
      {R"("\ud800\u0041")", true, true},  // any escape completes the pair
      {R"("\ud800\ud800\u0041")", true, true},
      {R"("\udc00")", true, true},  // a lone low surrogate is taken
      {"1e999", false, false},
      {"-1e999", false, false},
      {"1.8e308", false, false},
      {"0.5e309", false, false},
      {"1e99999999999999999999999", false, false},
      {"1" + std::string(400, '0'), false, false},
      {"1e308", true, false},
      {"9.9e307", true, true},
      {"-0.00000e999", true, true},
      {"0.01e-99999999999999999999", true, true},
      {"1e-999", true, true},
      {"0." + std::string(400, '0') + "1e400", true, true},
      {"123456789012345678901234567890", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string text = R"({"MainType":1,"Data":{"v":)" + c.value + R"(,"l":[1]}})";
    Json::Value parsed;
    EXPECT_EQ(JsonParse(text, parsed), c.parses);
    EXPECT_EQ(SkimCommand(text).has_value(), c.skimmed);
  }
}

// Whatever the parser might read otherwise is left to it.
TEST(CommandSkim, LeavesToTheParserWhatItCannotBeSureOf) {
  const std::string deep = R"({"MainType":1,"Data":{"l":[)" + std::string(600, '[') + std::string(600, ']') + "]}}";
  const char* cases[] = {
      "",
      "[1,2]",
      R"({"MainType":"75","Data":{}})",
      R"({"MainType":75.0,"Data":{}})",
      R"({"MainType":99999999999,"Data":{}})",
      R"({"MainType":1,"MainType":2})",
      R"({"MainType":1,"Data":{"l":[1],"l":[1,2]}})",
      R"({"MainType":1,"Data":{"x":{"l":[1],"l":[2]}}})",
      R"({"MainType":1,"Data":{"\u006c":[1]}})",
      R"({"MainType":1} x)",
      R"({"MainType":1 /* note */})",
      R"({"MainType":1,"Data":{"l":[1,]}})",
      R"({"MainType":1,"Data":{"l":[1 2]}})",
      R"({"MainType":1,"Data":{"s":"\q"}})",
      R"({"MainType":1,"Data":{"s":"open)",
      R"({"MainType":1,"Data":{"n":01x}})",
      R"({"MainType":1,"Data":{"t":tru}})",
      R"({"MainType":1,"Data":{"l":[1})",
  };
  for (const char* c : cases) EXPECT_FALSE(SkimCommand(c)) << c;
  EXPECT_FALSE(SkimCommand(deep));
}

}  // namespace
