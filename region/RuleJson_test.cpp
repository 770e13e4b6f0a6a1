/*
 * Checks the loaders and savers of the rule JSON on arrays of four rules. Most cases build a full
 * array of zero elements and replace a few, so that one rule carries data and its neighbours show
 * that nothing spills over. The save cases start from loaded rules, which ties the element
 * positions of reading and writing together.
 */
#include "region/RuleJson.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "testing/JsonTestSupport.h"

namespace {

// Eight elements are two for each of four areas; indexes 2 and 3 are 2 * 1 and 2 * 1 + 1, so the
// arguments describe rule 1.
Json::Value Pairs(const Json::Value& element2, const Json::Value& element3) {
  Json::Value pairs(Json::arrayValue);
  for (int i = 0; i < 8; ++i) pairs.append(Parse(R"({"x1":0,"y1":0,"x2":0,"y2":0})"));
  pairs[2] = element2;
  pairs[3] = element3;
  return pairs;
}

}  // namespace

TEST(RuleJson, CornerPairsMakeAreasAndEqualEndsDropThemWhole) {
  const Json::Value e2 = Parse(R"({"x1":10,"y1":10,"x2":100,"y2":10})");
  AreaRule rules[4];
  LoadCornerPairs(Pairs(e2, Parse(R"({"x1":100,"y1":100,"x2":10,"y2":100})")), Parse("[0,1,0,0]"), rules, 4);
  EXPECT_TRUE(rules[1].bComplete);
  EXPECT_TRUE(rules[1].bSelect);
  const int want[4][2] = {{10, 10}, {100, 10}, {100, 100}, {10, 100}};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(rules[1].pt[j].x, want[j][0]);
    EXPECT_EQ(rules[1].pt[j].y, want[j][1]);
    EXPECT_TRUE(rules[1].pt[j].bSet);
  }
  EXPECT_FALSE(rules[0].bComplete);

  // The first pair is still good here; the equal ends of the second alone must blank all four
  // corners.
  LoadCornerPairs(Pairs(e2, Parse(R"({"x1":100,"y1":100,"x2":100,"y2":100})")), Json::Value(), rules, 4);
  EXPECT_FALSE(rules[1].bComplete);
  for (const RegionPoint& p : rules[1].pt) EXPECT_TRUE(p.x == 0 && p.y == 0 && !p.bSet);
}

TEST(RuleJson, BadValuesReadAsZeroAndNeverThrow) {
  AreaRule rules[4];
  // Element 0 reads as (0,0) and (-1,-1), which differ, so corners 0 and 1 are set. The 7 in
  // element 1 yields only zeros, and that drops the area.
  LoadCornerPairs(Parse(R"([{"x1":"a","y1":[1],"x2":-1,"y2":65535},7,null])"), Parse(R"({"0":1})"), rules, 4);
  EXPECT_FALSE(rules[0].bComplete);
  LineRule lines[4];
  LoadLineSegments(Parse(R"({"a":1})"), nullptr, lines, 4);
  EXPECT_FALSE(lines[0].bComplete);
  EXPECT_EQ(RuleCoord(Parse(R"({"x":65535})"), "x"), -1);
  EXPECT_EQ(RuleCoord(Parse(R"({"x":-2})"), "x"), -2);
}

TEST(RuleJson, LineSelectFromTheTopArrayOrTheRulesLastElement) {
  Json::Value lines(Json::arrayValue);
  for (int i = 0; i < 16; ++i) lines.append(Parse(R"({"x1":0,"y1":0,"x2":0,"y2":0,"Select":0})"));
  lines[0] = Parse(R"({"x1":100,"y1":300,"x2":600,"y2":300,"Select":0})");
  // Element 3 is the last of rule 0 (4 * 0 + 3), so its flag wins over the 0 in element 0.
  lines[3]["Select"] = 1;
  lines[4]["Select"] = 1;  // rule 1's first element only: its last decides
  LineRule rules[4];
  LoadLineSegments(lines, nullptr, rules, 4);
  EXPECT_TRUE(rules[0].bComplete);
  EXPECT_TRUE(rules[0].bSelect);
  EXPECT_FALSE(rules[1].bSelect);
  EXPECT_FALSE(rules[1].bComplete);

  const Json::Value select = Parse("[0,1]");
  LoadLineSegments(lines, &select, rules, 4);
  EXPECT_FALSE(rules[0].bSelect);
  EXPECT_TRUE(rules[1].bSelect);

  Json::Value out(Json::arrayValue);
  AppendLineSegments(out, rules, 4);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(JsonWrite(out[0]), "{\"Select\":0,\"x1\":100,\"x2\":600,\"y1\":300,\"y2\":300}\n");
  // Element 7 is segment 3 of rule 1; it carries the flag of the whole rule.
  EXPECT_EQ(out[7]["Select"].asInt(), 1);
}

TEST(RuleJson, SavingClearsUnfinishedAreasOnlyWhenAsked) {
  AreaRule rules[4];
  LoadCornerPairs(
      Pairs(Parse(R"({"x1":10,"y1":10,"x2":100,"y2":10})"), Parse(R"({"x1":100,"y1":100,"x2":10,"y2":100})")),
      Parse("[0,1]"), rules, 4);
  // Only one corner is set and bComplete stays 0, so the first save must write the 5 and the
  // second must wipe it.
  rules[0].pt[0] = {5, 6, 1, 0, {}};  // unfinished
  Json::Value pairs(Json::arrayValue), select(Json::arrayValue);
  EXPECT_FALSE(SaveAreaRules(rules, 4, false, pairs, select));
  EXPECT_EQ(pairs.size(), 8u);
  EXPECT_EQ(JsonWrite(select), "[0,1,0,0]\n");
  EXPECT_EQ(pairs[0]["x1"].asInt(), 5);
  EXPECT_EQ(JsonWrite(pairs[3]), "{\"x1\":100,\"x2\":10,\"y1\":100,\"y2\":100}\n");

  // Saving appends, so without fresh arrays pairs[0] would still be the 5 of the first save.
  pairs = Json::Value(Json::arrayValue);
  select = Json::Value(Json::arrayValue);
  EXPECT_TRUE(SaveAreaRules(rules, 4, true, pairs, select));
  EXPECT_EQ(pairs[0]["x1"].asInt(), 0);
  EXPECT_FALSE(rules[0].pt[0].bSet);
  EXPECT_TRUE(rules[1].bComplete);
}
