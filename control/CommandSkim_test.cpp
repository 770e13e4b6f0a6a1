#include "control/CommandSkim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Lists(const CommandSkim& s) {
  std::string out;
  for (const auto& l : s.lists)
    out += (out.empty() ? "" : " ") + l.in + (l.in.empty() ? "" : ".") + l.key + "=" + std::to_string(l.size);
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
