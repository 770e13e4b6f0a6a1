/*
 * Drives the intrusion editor through loads, clicks and saves, and compares the saved JSON text or
 * the area's state. A click is a move, a press and a release at one point.
 */
#include "region/IntrusionRuleEditor.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Json.h"
#include "testing/JsonTestSupport.h"

namespace {

const EditSpace kIntrusionSpace;
const SIZE kClient{704, 576};

std::string Saved(IntrusionRuleEditor& e) { return JsonWrite(e.GetRegions(std::nullopt)); }

void Click(IntrusionRuleEditor& e, POINT p) {
  e.Move(p, kIntrusionSpace);
  e.Press(p, kIntrusionSpace);
  e.Release(p, kIntrusionSpace);
}

const char* kSquare =
    R"({"points":[{"x":100,"y":100},{"x":300,"y":100},{"x":300,"y":300},{"x":100,"y":300}],"totalPoints":4,"Select":true})";

}  // namespace

// Without a load no "points" are written. The third case repeats (300,100) as neighbouring
// corners, so all four come back as zeros and Select as 0. A count of 0 still makes a complete
// polygon, so its Select is kept.
TEST(IntrusionRuleEditor, LoadAndSave) {
  struct Case {
    const char* load;  // nullptr: no load
    const char* saved;
  } cases[] = {
      {nullptr, "{\"Select\":0}\n"},
      {kSquare,
       "{\"Select\":1,\"points\":[{\"x\":100,\"y\":100},{\"x\":300,\"y\":100},{\"x\":300,\"y\":300},"
       "{\"x\":100,\"y\":300}]}\n"},
      {R"({"points":[{"x":100,"y":100},{"x":300,"y":100},{"x":300,"y":100},{"x":100,"y":300}],"totalPoints":4,"Select":true})",
       "{\"Select\":0,\"points\":[{\"x\":0,\"y\":0},{\"x\":0,\"y\":0},{\"x\":0,\"y\":0},{\"x\":0,\"y\":0}]}\n"},
      {R"({"points":[{"x":10,"y":10},{"x":90,"y":10},{"x":50,"y":80}],"totalPoints":3})",
       "{\"Select\":0,\"points\":[{\"x\":10,\"y\":10},{\"x\":90,\"y\":10},{\"x\":50,\"y\":80}]}\n"},
      {R"({"points":[],"totalPoints":0,"Select":true})", "{\"Select\":1}\n"},
  };
  for (const Case& c : cases) {
    IntrusionRuleEditor e;
    if (c.load) e.LoadRegions(Parse(c.load), kClient);
    EXPECT_EQ(Saved(e), c.saved) << (c.load ? c.load : "no load");
  }
}

// One load has no count and the other says 5. Both fail the single condition that guards the
// corners, the selection and the tips, so TIP1 is not taken either.
TEST(IntrusionRuleEditor, LoadsWithoutACountOrAboveFourChangeNothing) {
  IntrusionRuleEditor e;
  e.LoadRegions(Parse(kSquare), kClient);
  e.LoadRegions(Parse(R"({"points":[{"x":1,"y":1}],"TIP1":"x"})"), kClient);
  e.LoadRegions(Parse(R"({"points":[{"x":1,"y":1}],"totalPoints":5,"TIP1":"x"})"), kClient);
  EXPECT_EQ(e.m_nTotalPoints, 4);
  EXPECT_EQ(e.m_strTip1, u" error position !");
  EXPECT_EQ(e.m_AreaRule.pt[0].x, 100);
}

TEST(IntrusionRuleEditor, AfterARefusalTheCheckBoxPlacesTheFourthCorner) {
  IntrusionRuleEditor e;
  e.LoadRegions(Parse(R"({"points":[],"totalPoints":4})"), kClient);
  e.m_AreaRule.bComplete = 0;  // an empty polygon to draw
  // The first edge runs along y = x and the third from (100,10) to (10,100), so they cross at
  // (55,55): the shape is refused and its fourth corner taken back.
  for (POINT p : {POINT{10, 10}, POINT{100, 100}, POINT{100, 10}, POINT{10, 100}}) Click(e, p);
  ASSERT_TRUE(e.m_AreaRule.bError);
  ASSERT_FALSE(e.m_AreaRule.pt[3].bSet);
  e.m_AreaRule.rcCheck = {10, 10, 25, 25};  // what drawing stores
  e.Move({12, 12}, kIntrusionSpace);
  // The point lies inside the check box, yet the press must place the missing corner instead of
  // toggling the selection.
  e.Press({12, 12}, kIntrusionSpace);
  EXPECT_FALSE(e.m_AreaRule.bSelect);
  EXPECT_TRUE(e.m_AreaRule.pt[3].bSet);
  EXPECT_EQ(e.m_AreaRule.pt[3].x, 12);
  e.Release({12, 12}, kIntrusionSpace);  // (12,12) lies on the edge P0-P1: refused again
  EXPECT_TRUE(e.m_AreaRule.bError);
  // With (55,0) as fourth corner the outline turns the same way at all four corners, so it is
  // convex and accepted.
  Click(e, {55, 0});
  EXPECT_FALSE(e.m_AreaRule.bError);
}

TEST(IntrusionRuleEditor, ThreeCornersAreDrawnAndSavedAsThree) {
  IntrusionRuleEditor e;
  e.LoadRegions(Parse(R"({"points":[],"totalPoints":3})"), kClient);
  e.m_AreaRule.bComplete = 0;
  // The count of 3 makes the third click finish the outline, and the fourth corner of the record
  // stays unset.
  for (POINT p : {POINT{10, 10}, POINT{200, 10}, POINT{100, 150}}) Click(e, p);
  EXPECT_TRUE(e.m_AreaRule.bComplete);
  EXPECT_FALSE(e.m_AreaRule.pt[3].bSet);
  EXPECT_EQ(Saved(e), "{\"Select\":0,\"points\":[{\"x\":10,\"y\":10},{\"x\":200,\"y\":10},{\"x\":100,\"y\":150}]}\n");
}
