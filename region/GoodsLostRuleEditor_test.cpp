#include "region/GoodsLostRuleEditor.h"

#include <gtest/gtest.h>

#include "common/Json.h"

namespace {

void Clicks(GoodsLostRuleEditor& e, std::initializer_list<POINT> points) {
  const EditSpace space;
  for (POINT p : points) {
    e.Move(p, space);
    e.Press(p, space);
    e.Release(p, space);
  }
}

}  // namespace

TEST(GoodsLostRuleEditor, SavedAreasByKindOfSession) {
  const char* zeros = "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}";
  const std::string six = std::string(zeros) + "," + zeros + "," + zeros + "," + zeros + "," + zeros + "," + zeros;
  const std::string square =
      "{\"x1\":100,\"x2\":300,\"y1\":100,\"y2\":100},{\"x1\":300,\"x2\":100,\"y1\":300,\"y2\":300}";
  struct Case {
    std::optional<int> kind;
    std::string data;
  } cases[] = {
      {0, "{\"CanBeSaveRect\":1,\"RuleRect\":[" + square + "," + six + "],\"Select\":[0,0,0,0]}\n"},
      {std::nullopt, "{\"RuleRect\":[" + square + "," + six + "],\"Select\":[0,0,0,0]}\n"},
      {4, "{\"RuleRect\":[" + square + "," + six + "],\"Select\":[0,0,0,0]}\n"},
  };
  for (const Case& c : cases) {
    GoodsLostRuleEditor e;
    Clicks(e, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    EXPECT_EQ(JsonWrite(e.GetRegions(c.kind)), c.data);
  }
}

TEST(GoodsLostRuleEditor, ASelfCrossingAreaIsClearedWhenSavedWithASessionOfAnotherKind) {
  GoodsLostRuleEditor e;
  Clicks(e, {{100, 100}, {300, 300}, {300, 100}, {100, 300}});
  const Json::Value out = e.GetRegions(0);
  EXPECT_EQ(out["CanBeSaveRect"].asInt(), 0);
  EXPECT_EQ(out["RuleRect"][0]["x1"].asInt(), 0);
  EXPECT_FALSE(e.m_AreaRules[0].pt[0].bSet);
}
