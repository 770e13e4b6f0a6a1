/*
 * Checks what the goods-lost editor saves after its corners are placed by simulated clicks. Each
 * click is a move, a press and a release at one point.
 */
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
  // The drawn square, then six empty segments.
  std::string rects = R"({"x1":100,"x2":300,"y1":100,"y2":100},{"x1":300,"x2":100,"y1":300,"y2":300})";
  for (int i = 0; i < 6; ++i) rects.append(R"(,{"x1":0,"x2":0,"y1":0,"y2":0})");
  const std::string saved = R"("RuleRect":[)" + rects + R"(],"Select":[0,0,0,0]})" + "\n";
  struct Case {
    std::optional<int> kind;
    std::string data;
  } cases[] = {
      {0, R"({"CanBeSaveRect":1,)" + saved},
      {std::nullopt, "{" + saved},
      {4, "{" + saved},
  };
  for (const Case& c : cases) {
    GoodsLostRuleEditor e;
    // The four corners are saved as two segments, (100,100)-(300,100) and (300,300)-(100,300), so
    // four areas give eight entries.
    Clicks(e, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    EXPECT_EQ(JsonWrite(e.GetRegions(c.kind)), c.data);
  }
}

TEST(GoodsLostRuleEditor, ASelfCrossingAreaIsClearedWhenSavedWithASessionOfAnotherKind) {
  GoodsLostRuleEditor e;
  // The first edge runs along y = x and the third from (300,100) to (100,300), so they cross at
  // (200,200).
  Clicks(e, {{100, 100}, {300, 300}, {300, 100}, {100, 300}});
  const Json::Value out = e.GetRegions(0);
  EXPECT_EQ(out["CanBeSaveRect"].asInt(), 0);
  EXPECT_EQ(out["RuleRect"][0]["x1"].asInt(), 0);
  // Saving also clears the refused area in the editor itself, not just in the answer.
  EXPECT_FALSE(e.m_AreaRules[0].pt[0].bSet);
}
