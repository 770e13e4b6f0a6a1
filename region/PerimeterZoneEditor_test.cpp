// The perimeter zones without windows: loading, the save rule by session,
// the order of the direction marks and where the arrows point, and the
// hovered zone armed for a drag.
#include "region/PerimeterZoneEditor.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "region/ZoneDrawing.h"
#include "testing/JsonTestSupport.h"

namespace {

// Gives every point a move, a press and a release at the same place, because the machine takes its
// hover from the move. The default EditSpace leaves coordinates unscaled here: the save cases get
// back the very numbers that were clicked.
void Clicks(PerimeterZoneEditor& e, std::initializer_list<POINT> points) {
  const EditSpace space;
  for (POINT p : points) {
    e.Move(p, space);
    e.Press(p, space);
    e.Release(p, space);
  }
}

// One zone takes two pairs, corners 0 and 1, then corners 2 and 3. This one runs (100,100),
// (300,100), (300,300), (100,300), clockwise on a screen where y grows downward.
const char* kSquare = R"({"x1":100,"y1":100,"x2":300,"y2":100},{"x1":300,"y1":300,"x2":100,"y2":300})";
const char* kZero = R"({"x1":0,"y1":0,"x2":0,"y2":0})";

// Writes the array for "RuleLine" from ready-made pairs plus zero pairs. The comma is dropped only
// before the first zero pair when there is no text ahead of it. A square and 6 zero pairs make 8
// pairs, enough for four zones.
std::string RuleLine(const std::string& first, int zeroPairs) {
  std::string s = "[" + first;
  for (int i = 0; i < zeroPairs; ++i) s += std::string(first.empty() && i == 0 ? "" : ",") + kZero;
  return s + "]";
}

// One editor is loaded three times, so the later loads also show what an absent key leaves
// standing.
TEST(PerimeterZones, Load) {
  PerimeterZoneEditor e;
  e.LoadRegions(Parse(std::string(R"({"RuleLine":)") + RuleLine(kSquare, 6) +
                      R"(,"Select":[true,0,1],"MultiRuleType":[1,2,0,2,7,7],"TIP1":"bad","DeviceID":9})"),
                {704, 576});
  const AreaRule& z = e.m_AreaRules[0];
  EXPECT_TRUE(z.bComplete);
  const POINT expected[4] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(z.pt[j].x, expected[j].x);
    EXPECT_EQ(z.pt[j].y, expected[j].y);
    EXPECT_TRUE(z.pt[j].bSet);
  }
  EXPECT_TRUE(z.bSelect);
  // Two zero pairs stand for a zone without corners, so zone 1 is not complete.
  EXPECT_FALSE(e.m_AreaRules[1].bComplete);
  EXPECT_TRUE(e.m_AreaRules[2].bSelect);
  const int types[4] = {1, 2, 0, 2};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(e.m_AreaRules[r].nType, types[r]) << "six types set zones 0 to 3 only";
  EXPECT_EQ(e.m_strTip1, u"bad");
  EXPECT_EQ(e.m_strTip2, u" Couldn't save !");
  EXPECT_EQ(e.DeviceID(), 9);

  // Equal ends leave the zone empty.
  e.LoadRegions(Parse(R"({"RuleLine":[{"x1":100,"y1":100,"x2":300,"y2":100},{"x1":5,"y1":5,"x2":5,"y2":5}],
                          "RuleNum":2,"SingleRuleType":1})"),
                {704, 576});
  // The second pair starts and ends at (5,5). That drops the whole zone, the usable first pair
  // included, and corner 0 goes back to x 0 from the earlier load.
  EXPECT_FALSE(e.m_AreaRules[0].bComplete);
  EXPECT_FALSE(e.m_AreaRules[0].pt[0].bSet);
  EXPECT_EQ(e.m_AreaRules[0].pt[0].x, 0);
  // "RuleNum" is read before the type, so type 1 lands on zone 2 of the same JSON.
  EXPECT_EQ(e.m_AreaRules[2].nType, 1);
  // The number 2 from the load before is kept, and as it is below four, "SingleRuleType" still
  // goes to zone 2.
  e.LoadRegions(Parse(R"({"RuleNum":7,"SingleRuleType":2})"), {704, 576});
  EXPECT_EQ(e.m_nRuleNum, 2) << "a zone number past the four is refused";
}

// Each case draws one zone by clicks, saves it and compares the text. The expected JSON is parsed
// and written again, so key order and spacing in the literals play no part.
TEST(PerimeterZones, SaveRuleBySession) {
  // The opening bracket is cut off because the cases write it themselves, ahead of the first
  // zone's pairs.
  const std::string zeros6 = RuleLine("", 6).substr(1);  // six zero pairs and "]"
  struct Case {
    const char* name;
    std::optional<int> kind;
    bool refused;  // the self-crossing presses instead of a square
    std::string data;
    bool keptInEditor;
  } cases[] = {
      {"complete, kind 0", 0, false,
       std::string(R"({"CanBeSaveRect":1,"RuleLine":[)") + kSquare + "," + zeros6 +
           R"(,"Select":[0,0,0,0]})"
           "\n",
       true},
      {"complete, no session", std::nullopt, false,
       std::string(R"({"RuleLine":[)") + kSquare + "," + zeros6 +
           R"(,"Select":[0,0,0,0]})"
           "\n",
       true},
      {"complete, kind 4", 4, false,
       std::string(R"({"RuleLine":[)") + kSquare + "," + zeros6 +
           R"(,"Select":[0,0,0,0]})"
           "\n",
       true},
      {"refused, kind 0: three corners kept", 0, true,
       R"({"CanBeSaveRect":0,"RuleLine":[{"x1":10,"x2":100,"y1":10,"y2":100},{"x1":100,"x2":0,"y1":10,"y2":0},)" +
           zeros6 +
           R"(,"Select":[0,0,0,0]})"
           "\n",
       true},
      {"refused, no session: cleared", std::nullopt, true,
       R"({"RuleLine":[)" + std::string(kZero) + "," + kZero + "," + zeros6 +
           R"(,"Select":[0,0,0,0]})"
           "\n",
       false},
      {"refused, kind 4: cleared", 4, true,
       R"({"RuleLine":[)" + std::string(kZero) + "," + kZero + "," + zeros6 +
           R"(,"Select":[0,0,0,0]})"
           "\n",
       false},
  };
  for (const Case& c : cases) {
    PerimeterZoneEditor e;
    // In the refused path the edge from (10,10) to (100,100) meets the edge from (100,10) to
    // (10,100) at (55,55). The fourth corner is therefore rejected and three remain, which is why
    // the kept case saves (0,0) as the end of its second pair.
    if (c.refused) Clicks(e, {{10, 10}, {100, 100}, {100, 10}, {10, 100}});
    else Clicks(e, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    if (c.refused) { ASSERT_EQ(e.m_Area.m_bCanBeSave, 0) << c.name; }
    Json::Value expected;
    ASSERT_TRUE(JsonParse(c.data, expected)) << c.name;
    EXPECT_EQ(JsonWrite(e.GetRegions(c.kind)), JsonWrite(expected)) << c.name;
    // Looked at after GetRegions, since that call may have cleared the zone it has just written
    // out.
    EXPECT_EQ(e.m_AreaRules[0].pt[0].bSet != 0, c.keptInEditor) << c.name;
    if (!c.keptInEditor) { EXPECT_EQ(e.m_Area.m_bRedoFourth, 0) << c.name; }
  }
  // An unfinished zone is cleared even with a session, when nothing is refused.
  PerimeterZoneEditor e;
  // With only two corners there is no finished shape to refuse, so m_bCanBeSave is still 1. That
  // makes keepUnfinished false even for kind 0, and the zone is cleared.
  Clicks(e, {{10, 10}, {100, 10}});
  const Json::Value out = e.GetRegions(0);
  EXPECT_EQ(out["CanBeSaveRect"].asInt(), 1);
  EXPECT_EQ(out["RuleLine"][0]["x1"].asInt(), 0);
  EXPECT_FALSE(e.m_AreaRules[0].pt[0].bSet);
}

// The marks sit 30 to either side of an edge's middle. The top edge from (100,100) to (300,100)
// has its middle at (200,100), which gives (200,130) inside and (200,70) outside. The winding
// decides which of them comes first.
TEST(PerimeterZones, DirectionMarksByWinding) {
  const POINT clockwise[4] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
  const POINT counter[4] = {{100, 100}, {100, 300}, {300, 300}, {300, 100}};
  struct Case {
    const char* name;
    const POINT* corners;
    int edge;
    POINT m1, m2;  // after ordering; nType 0 points to m1
  } cases[] = {
      {"clockwise top edge: the inner mark first", clockwise, 0, {200, 130}, {200, 70}},
      {"clockwise right edge", clockwise, 1, {270, 200}, {330, 200}},
      {"clockwise bottom edge", clockwise, 2, {200, 270}, {200, 330}},
      {"clockwise left edge", clockwise, 3, {130, 200}, {70, 200}},
      {"counter-clockwise left edge: the outer mark first", counter, 0, {70, 200}, {130, 200}},
      {"counter-clockwise bottom edge", counter, 1, {200, 330}, {200, 270}},
      {"counter-clockwise top edge", counter, 3, {200, 70}, {200, 130}},
  };
  for (const Case& c : cases) {
    // The remainder closes the outline: edge 3 runs from corner 3 back to corner 0.
    const EdgeMarks m = ZoneEdgeMarks(c.corners[c.edge], c.corners[(c.edge + 1) % 4], c.corners);
    EXPECT_EQ(m.m1, c.m1) << c.name;
    EXPECT_EQ(m.m2, c.m2) << c.name;
  }
  // On a tie the nearer-first step keeps the order; corners on one line
  // count as counter-clockwise and swap them.
  POINT m1{15, 5}, m2{15, -5};
  // Both marks lie 5 from the line y 0, one on each side, so they are equally far from each of
  // these corners.
  const POINT flat[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  OrderDirectionMarks(m1, m2, flat);
  EXPECT_EQ(m1, (POINT{15, -5}));
}

// After a load whose "Select" marks zone 2, a drag of zone 2 moves zone 2.
TEST(PerimeterZones, HoverArmsTheZoneUnderThePointer) {
  PerimeterZoneEditor e;
  // The two empty objects take up the pairs of zone 1, so the last two pairs, at index 4 and 5,
  // belong to zone 2.
  e.LoadRegions(Parse(R"({"RuleLine":[{"x1":10,"y1":10,"x2":60,"y2":10},{"x1":60,"y1":60,"x2":10,"y2":60},{},{},
      {"x1":200,"y1":200,"x2":300,"y2":200},{"x1":300,"y1":300,"x2":200,"y2":300}],"Select":[0,0,1]})"),
                {704, 576});
  const EditSpace space;
  // The move alone finds the zone under the pointer; the edit rule is still 0 until the press.
  e.Move({250, 250}, space);
  EXPECT_EQ(e.m_Area.m_nHoverRule, 2);
  EXPECT_EQ(e.m_Area.m_nEditRule, 0);
  e.Press({250, 250}, space);
  e.Move({260, 255}, space);
  e.Release({260, 255}, space);
  // The pointer went from (250,250) to (260,255), so corner 0 moves by (10,5) from (200,200) to
  // (210,205).
  EXPECT_EQ(e.m_AreaRules[2].pt[0].x, 210);
  EXPECT_EQ(e.m_AreaRules[2].pt[0].y, 205);
  EXPECT_EQ(e.m_AreaRules[0].pt[0].x, 10) << "zone 0 stays";
  EXPECT_EQ(e.m_AreaRules[2].bError, 0);
}

}  // namespace
