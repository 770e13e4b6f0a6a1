// The schema reader: what absent keys and keys of another kind make of a
// command, and the table's rows being sound.
#include "control/CommandArgs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/Json.h"
#include "control/CommandTable.h"
#include "testing/JsonTestSupport.h"

namespace {

using K = ArgKind;

TEST(CommandArgs, NeedsAgainstAbsentAndOtherKinds) {
  struct Case {
    ArgSpec spec;
    const char* data;
    bool refused;
    long long number;
    const char* text;
  } cases[] = {
      {Required("k", K::Text), R"({})", true, 0, ""},
      {Required("k", K::Text), R"({"k":null})", true, 0, ""},
      {Required("k", K::Text), R"({"k":5})", true, 0, ""},
      {Required("k", K::Text), R"({"k":"a"})", false, 0, "a"},
      {Optional("k", K::Int, -1), R"({})", false, -1, ""},
      {Optional("k", K::Int, -1), R"({"k":"x"})", true, -1, ""},
      {Optional("k", K::Int, -1), R"({"k":2.9})", false, 2, ""},
      {Present("k", K::Text), R"({})", true, 0, ""},
      {Present("k", K::Text), R"({"k":5})", false, 0, ""},
      {Present("k", K::TextForm), R"({"k":5})", false, 0, "5"},
      {Lenient("k", K::Number, 7), R"({"k":"x"})", false, 7, ""},
      {Lenient("k", K::Number, 7), R"({"k":1e300})", false, 7, ""},
      {Lenient("k", K::Number, 7), R"({"k":3000000000})", false, -1294967296, ""},
      {Required("k", K::Port), R"({"k":65536})", true, 0, ""},
      {Required("k", K::LibIndex), R"({"k":-0.5})", true, 0, ""},
      // A number is no boolean, and a boolean no number.
      {Required("k", K::Bool), R"({"k":2})", true, 0, ""},
      {Required("k", K::Bool), R"({"k":true})", false, 1, ""},
      {Optional("k", K::Int, -1), R"({"k":true})", true, -1, ""},
      {Lenient("k", K::Number, 7), R"({"k":false})", false, 7, ""},
      {Required("k", K::Text).In("data"), R"({"data":{"k":"v"}})", false, 0, "v"},
      {Required("k", K::Text).In("data"), R"({"data":5,"k":"v"})", true, 0, ""},
      {Required("k", K::Text), R"([{"k":"v"}])", true, 0, ""},  // "Data" no object: every key absent
      // The views' kinds: a pane index is a whole number within 32 bits,
      // a drive path a text; lists, colours and dates by their shape.
      {Required("k", K::PaneIndex), R"({"k":4294967295})", false, 4294967295, ""},
      {Required("k", K::PaneIndex), R"({"k":-1})", true, 0, ""},
      {Required("k", K::PaneIndex), R"({"k":"1"})", true, 0, ""},
      {Required("k", K::DrivePath), R"({"k":"C:/kx"})", false, 0, "C:/kx"},
      {Required("k", K::DrivePath), R"({"k":1})", true, 0, ""},
      {Required("k", K::PaneList), R"({"k":{}})", true, 0, ""},
      {Required("k", K::PaneList), R"({"k":[9,"x"]})", false, 0, ""},
      {Required("k", K::Rgb), R"({"k":[1,2,3]})", true, 0, ""},
      {Required("k", K::Rgb), R"({"k":{"r":1}})", false, 0, ""},
      {Required("k", K::DateParts), R"({"k":"2026-12-15"})", true, 0, ""},
      {Required("k", K::DateParts), R"({"k":{"Year":2026}})", false, 0, ""},
      // A bounded list: at its bound taken, past it the command is refused,
      // whatever the key's need; what is no list is not counted.
      {Lenient("k", K::Value).AtMost(2), R"({"k":[1,2]})", false, 0, ""},
      {Lenient("k", K::Value).AtMost(2), R"({"k":[1,2,3]})", true, 0, ""},
      {Lenient("k", K::Array).AtMost(2), R"({"k":[[],[],[]]})", true, 0, ""},
      {Lenient("k", K::Value).AtMost(2), R"({"k":{"a":1,"b":2,"c":3}})", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spec.key) + " in " + c.data);
    Json::Value data = Parse(c.data);
    CommandArgs args({c.spec}, 0, data);
    EXPECT_EQ(args.Refused(), c.refused);
    EXPECT_EQ(args.Number("k"), c.number);
    EXPECT_EQ(args.Text("k"), c.text);
  }
}

TEST(CommandArgs, ValuesStandAsGiven) {
  Json::Value data = Parse(R"({"a":[1],"v":{"x":1},"n":null})");
  CommandArgs args({Required("a", K::Array), Lenient("v", K::Value), Lenient("n", K::Value)}, 7, data);
  EXPECT_FALSE(args.Refused());
  EXPECT_EQ(&args.Value("a"), &data["a"]);
  EXPECT_EQ(args.Value("v")["x"], 1);
  EXPECT_TRUE(args.Value("n").isNull());
  EXPECT_FALSE(args.Given("n"));
  EXPECT_EQ(args.SubType(), 7);
  EXPECT_EQ(&args.Data(), &data);
}

// The views answer a list, colour or date of the wrong shape themselves:
// they get it as the page sent it.
TEST(CommandArgs, ViewValuesStandAsSentWhateverTheirKind) {
  Json::Value data = Parse(R"({"l":{"x":1},"c":[1],"d":5})");
  CommandArgs args({Lenient("l", K::PaneList), Lenient("c", K::Rgb), Lenient("d", K::DateParts)}, 0, data);
  EXPECT_FALSE(args.Taken("l"));
  EXPECT_EQ(&args.Value("l"), &data["l"]);
  EXPECT_EQ(&args.Value("c"), &data["c"]);
  EXPECT_EQ(args.Value("d"), 5);
}

// Every "SubType" the views serve has a row of its own: no handler routes
// by "SubType" below the table.
TEST(CommandTable, EveryViewSubTypeHasItsRow) {
  const struct {
    int mainType;
    std::vector<int> subTypes;
  } views[] = {
      {5, {6,   7,   8,   9,   10,  11,  17,  29,  58,  70,  71,  73,  74,    98,   102,
           104, 110, 111, 113, 114, 115, 117, 131, 135, 146, 336, 762, 50000, 50005}},
      {32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {75, {9, 10, 13, 14, 17, 29, 71, 76, 77, 78, 80, 81, 82, 83, 84, 87, 88, 98, 102, 111, 118, 119, 153, 50000}},
      {85, {6, 7, 34, 35, 86, 762}},
      {90, {72, 92, 93, 94, 95, 99, 100, 108}},
  };
  for (const auto& view : views)
    for (int subType : view.subTypes) {
      const CommandEntry* row = FindCommand(view.mainType, subType);
      ASSERT_NE(row, nullptr) << view.mainType << "/" << subType;
      EXPECT_EQ(row->subType, subType) << view.mainType;
      EXPECT_NE(row->handler, nullptr) << view.mainType << "/" << subType;
    }
}

// What a new row must keep to: the dispatcher finds rows by "MainType" in
// order, reads every key once and answers rows without handler itself.
TEST(CommandTable, RowsAreSound) {
  int lastMain = 0;
  bool anySeen = false;
  std::set<std::pair<int, int>> seen;
  for (const CommandEntry& row : AllCommands()) {
    SCOPED_TRACE(std::to_string(row.mainType) + "/" + std::to_string(row.subType));
    EXPECT_GE(row.mainType, lastMain) << "rows ascend by MainType";
    if (row.mainType != lastMain) anySeen = false;
    EXPECT_FALSE(anySeen) << "the row for every other SubType comes last";
    anySeen = row.subType == kAnySubType;
    lastMain = row.mainType;
    EXPECT_TRUE(seen.insert({row.mainType, row.subType}).second) << "one row per SubType";
    EXPECT_LE(row.args.size(), CommandArgs::kMaxArgs);
    if (!row.handler) {
      EXPECT_EQ(row.args.size(), 0u) << "a row without handler reads nothing";
      EXPECT_NE(row.fixed.form, FixedAnswer::kByHandler);
    }
    std::set<std::string> keys;
    for (const ArgSpec& arg : row.args) EXPECT_TRUE(keys.insert(arg.key).second) << arg.key;
  }
}

}  // namespace
