#include "region/AreaMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const EditSpace kSpace;  // 704 x 576 both ways: client and reference points agree

struct Areas {
  AreaRule rules[4]{};
  AreaMachine machine{rules, 4};
  std::optional<EditCursor> cursor;

  void Move(POINT p) { cursor = machine.Move(p, kSpace); }
  // A click as a pointer makes it: over the point first, then down and up.
  void Click(POINT p, int ruleNum = 0) {
    Move(p);
    machine.Press(p, kSpace, ruleNum);
    cursor = machine.Release(p, kSpace);
  }
  void Clicks(const std::vector<POINT>& points, int ruleNum = 0) {
    for (POINT p : points) Click(p, ruleNum);
  }
  void Drag(POINT from, POINT to) {
    Move(from);
    machine.Press(from, kSpace, 0);
    Move(to);
    cursor = machine.Release(to, kSpace);
  }
  // What drawing does: the check box beside P0 (upper-left quadrant).
  void DrawCheck(int r) {
    const RegionPoint& p = rules[r].pt[0];
    rules[r].rcCheck = {p.x, p.y, p.x + 15, p.y + 15};
  }
  // A complete square, selected as a load marks it.
  void Square(int r, int x, int y, int side, bool selected) {
    RegionPoint* pt = rules[r].pt;
    const POINT c[4] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    for (int j = 0; j < 4; ++j) pt[j] = {static_cast<int16_t>(c[j].x), static_cast<int16_t>(c[j].y), 1, 0, {}};
    rules[r].bComplete = 1;
    rules[r].bSelect = selected;
    DrawCheck(r);
  }
};

std::vector<POINT> Corners(const AreaRule& r) {
  std::vector<POINT> out;
  for (const RegionPoint& p : r.pt) out.push_back(p.bSet ? POINT{p.x, p.y} : POINT{-1, -1});
  return out;
}

}  // namespace

TEST(AreaMachine, FourClicksMakeAConvexRule) {
  Areas a;
  a.Clicks({{10, 10}, {100, 10}, {100, 100}, {10, 100}});
  const AreaRule& r = a.rules[0];
  EXPECT_EQ(Corners(r), (std::vector<POINT>{{10, 10}, {100, 10}, {100, 100}, {10, 100}}));
  EXPECT_TRUE(r.bComplete);
  EXPECT_FALSE(r.bError);
  EXPECT_FALSE(a.machine.m_bPlacing);
  EXPECT_EQ(a.machine.m_bCanBeSave, 1);
}

TEST(AreaMachine, OneClickPlacesOneCornerAndTheNextFollowsTheMove) {
  Areas a;
  a.Click({10, 10});
  EXPECT_EQ(Corners(a.rules[0]), (std::vector<POINT>{{10, 10}, {-1, -1}, {-1, -1}, {-1, -1}}));
  a.Move({50, 60});
  EXPECT_EQ(Corners(a.rules[0])[1], (POINT{50, 60}));
  EXPECT_TRUE(a.rules[0].pt[1].bProvisional);
}

TEST(AreaMachine, SelfCrossingFourthCornerIsRefusedUntilPlacedConvex) {
  Areas a;
  a.Clicks({{10, 10}, {100, 100}, {100, 10}, {10, 100}});
  const AreaRule& r = a.rules[0];
  EXPECT_FALSE(r.pt[3].bSet);
  EXPECT_TRUE(r.bError);
  EXPECT_TRUE(a.machine.m_bRedoFourth);
  EXPECT_TRUE(a.machine.m_bQuadError);
  EXPECT_EQ(a.machine.m_bCanBeSave, 0);
  EXPECT_EQ(r.rcError, (RECT{10, 100, 130, 115}));
  EXPECT_TRUE(a.machine.ShowsError(r));

  a.Click({10, 100});  // the same corner again: refused again
  EXPECT_FALSE(r.pt[3].bSet);
  EXPECT_EQ(a.machine.m_bCanBeSave, 0);

  a.Click({55, 0});
  EXPECT_EQ(Corners(r)[3], (POINT{55, 0}));
  EXPECT_FALSE(r.bError);
  EXPECT_FALSE(a.machine.m_bRedoFourth);
  EXPECT_EQ(a.machine.m_bCanBeSave, 1);
  EXPECT_FALSE(a.machine.ShowsError(r));
}

TEST(AreaMachine, CheckBoxSelectsDeselectsAndKeepsOneSelected) {
  Areas a;
  a.Clicks({{10, 10}, {100, 10}, {100, 100}, {10, 100}});
  a.DrawCheck(0);
  a.Click({12, 12});
  EXPECT_TRUE(a.rules[0].bSelect);
  EXPECT_EQ(Corners(a.rules[0])[0], (POINT{10, 10}));  // no drawing started
  a.Click({12, 12});
  EXPECT_FALSE(a.rules[0].bSelect);

  a.Square(1, 200, 200, 50, true);
  a.Square(2, 400, 200, 50, false);
  a.Click({402, 202});
  EXPECT_TRUE(a.rules[2].bSelect);
  EXPECT_FALSE(a.rules[1].bSelect);
  EXPECT_EQ(a.machine.m_nEditRule, 2);
  a.Click({600, 500}, 3);  // a rule is selected: no drawing
  EXPECT_FALSE(a.rules[3].pt[0].bSet);
}

TEST(AreaMachine, HandleInsideTheAreaMovesTheAreaOutsideItTheCorner) {
  Areas a;
  a.Square(0, 10, 10, 90, true);  // P2 at (100,100)
  a.Move({95, 95});               // on P2's handle, inside the area
  EXPECT_EQ(a.cursor, EditCursor::Hand);
  a.Drag({95, 95}, {105, 95});
  EXPECT_EQ(Corners(a.rules[0]), (std::vector<POINT>{{20, 10}, {110, 10}, {110, 100}, {20, 100}}));

  a.Move({115, 105});  // outside the area, still on P2's handle
  a.Move({114, 105});  // (the move after a handle looks at the inside again)
  EXPECT_EQ(a.cursor, EditCursor::Handle);
  a.Drag({114, 105}, {124, 115});
  EXPECT_EQ(Corners(a.rules[0]), (std::vector<POINT>{{20, 10}, {110, 10}, {120, 110}, {20, 100}}));
  EXPECT_FALSE(a.rules[0].bError);  // still convex at the release

  a.Move({600, 500});
  EXPECT_EQ(a.cursor, EditCursor::Arrow);
  EXPECT_EQ(a.machine.m_nHoverRule, -1);
}

TEST(AreaMachine, DragsStopAtTheEdgeOfThePicture) {
  Areas a;
  a.Square(0, 10, 10, 90, true);
  a.Move({50, 50});
  a.machine.Press({50, 50}, kSpace, 0);
  a.Move({41, 50});  // P0 to x = 1: allowed
  EXPECT_EQ(a.rules[0].pt[0].x, 1);
  a.Move({40, 50});  // P0 to x = 0: the step is dropped
  EXPECT_EQ(a.rules[0].pt[0].x, 1);
  EXPECT_EQ(a.rules[0].pt[1].x, 91);
  a.machine.Release({40, 50}, kSpace);
}

TEST(AreaMachine, ARefusedDragMarksTheDraggedRuleNotTheLastDrawn) {
  Areas a;
  a.Square(0, 10, 10, 90, false);    // drawn last: m_nEditRule 0
  a.Square(2, 200, 200, 100, true);  // selected by the load
  a.Move({306, 306});                // P2's handle, outside the area
  a.Move({305, 305});
  ASSERT_EQ(a.cursor, EditCursor::Handle);
  a.Drag({305, 305}, {225, 225});  // P2 into the triangle of the others
  EXPECT_TRUE(a.rules[2].bError);
  EXPECT_FALSE(a.rules[0].bError);
  EXPECT_EQ(a.machine.m_bCanBeSave, 0);
  EXPECT_EQ(a.rules[2].rcError, (RECT{225, 225, 345, 240}));
}

TEST(AreaMachine, ThreeCornersMakeATriangleAndRefuseALine) {
  AreaRule rule{};
  AreaMachine m(&rule, 1, AreaMachineOptions{false, true});
  m.SetCorners(3);
  auto click = [&](POINT p) {
    m.Move(p, kSpace);
    m.Press(p, kSpace, 0);
    m.Release(p, kSpace);
  };
  for (POINT p : {POINT{10, 10}, POINT{50, 10}, POINT{100, 10}}) click(p);
  EXPECT_TRUE(rule.bError);
  EXPECT_FALSE(rule.pt[2].bSet);
  EXPECT_FALSE(rule.pt[3].bSet);
  click({55, 100});  // the third corner again
  EXPECT_FALSE(rule.bError);
  EXPECT_TRUE(m.AllPlaced(rule));
  EXPECT_FALSE(rule.pt[3].bSet);  // never a fourth
  rule.rcCheck = {10, 10, 25, 25};
  click({12, 12});
  EXPECT_TRUE(rule.bSelect);
}
