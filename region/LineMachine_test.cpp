/*
 * Drives the machine as an editor would, with four rules and plain points, and checks the records
 * it leaves behind. The fixture moves to the start point before pressing, because hovering is what
 * chooses the end or band that a later drag moves. The cases cover drawing, cancelling, dragging
 * and selecting.
 */
#include "region/LineMachine.h"

#include <gtest/gtest.h>

namespace {

// The tests expect client points to come through this default space unchanged.
const EditSpace kLineSpace;

struct Lines {
  LineRule rules[4]{};
  LineMachine machine{rules, 4};
  std::optional<EditCursor> cursor;

  void Move(POINT p) { cursor = machine.Move(p, kLineSpace); }
  void Drag(POINT from, POINT to, int ruleNum = 0) {
    Move(from);
    machine.Press(from, kLineSpace, ruleNum);
    Move(to);
    cursor = machine.Release(to, kLineSpace);
  }
  void Line(int r, POINT a, POINT b, bool selected) {
    // Writes a finished line straight into the record, without the mouse, and puts its 15 pixel
    // check box with the top left corner on end A.
    rules[r].seg[0].A = {static_cast<int16_t>(a.x), static_cast<int16_t>(a.y), 1, 0, {}};
    rules[r].seg[0].B = {static_cast<int16_t>(b.x), static_cast<int16_t>(b.y), 1, 0, {}};
    rules[r].bComplete = 1;
    rules[r].bSelect = selected;
    rules[r].rcCheck = {a.x, a.y, a.x + 15, a.y + 15};
  }
};

// An unset end reads as (-1, -1), so that it can't pass for a point at the origin.
POINT At(const RegionPoint& p) { return p.bSet ? POINT{p.x, p.y} : POINT{-1, -1}; }

}  // namespace

TEST(LineMachine, PressDragReleaseDrawsSegmentZeroOfTheRuleNumber) {
  Lines l;
  l.Drag({100, 300}, {600, 300}, 2);
  EXPECT_EQ(At(l.rules[2].seg[0].A), (POINT{100, 300}));
  EXPECT_EQ(At(l.rules[2].seg[0].B), (POINT{600, 300}));
  EXPECT_TRUE(l.rules[2].bComplete);
  EXPECT_FALSE(l.rules[2].seg[1].A.bSet);

  l.Drag({50, 50}, {80, 80}, 2);  // the rule has its line: nothing
  EXPECT_EQ(At(l.rules[2].seg[0].A), (POINT{100, 300}));
}

TEST(LineMachine, AReleaseOnThePressPointRemovesTheLine) {
  Lines l;
  l.Move({100, 100});
  l.machine.Press({100, 100}, kLineSpace, 0);
  // No move came after the press, so the release meets the press point still held as the previous
  // sample.
  l.machine.Release({100, 100}, kLineSpace);
  EXPECT_FALSE(l.rules[0].seg[0].A.bSet);
  EXPECT_FALSE(l.rules[0].seg[0].B.bSet);
  EXPECT_FALSE(l.rules[0].bComplete);
  EXPECT_FALSE(l.machine.m_bPlacing);
}

TEST(LineMachine, SelectedLineEndsAndBandDrag) {
  Lines l;
  l.Line(1, {100, 300}, {600, 300}, true);
  l.Move({350, 305});  // in the band
  EXPECT_EQ(l.cursor, EditCursor::Hand);
  // The step is 315 - 305 = 10 down, and a band drag applies it to both ends.
  l.Drag({350, 305}, {350, 315});
  EXPECT_EQ(At(l.rules[1].seg[0].A), (POINT{100, 310}));
  EXPECT_EQ(At(l.rules[1].seg[0].B), (POINT{600, 310}));

  l.Move({100, 310});
  l.Move({101, 310});  // on end A
  EXPECT_EQ(l.cursor, EditCursor::Handle);
  l.machine.Press({101, 310}, kLineSpace, 0);
  // The step is 2 - 101 = -99, which takes A from 100 to 1; the pointer's offset from the end is
  // kept.
  l.Move({2, 310});  // A to x = 1
  EXPECT_EQ(l.rules[1].seg[0].A.x, 1);
  l.Move({1, 310});  // A to x = 0: dropped
  EXPECT_EQ(l.rules[1].seg[0].A.x, 1);
  l.machine.Release({1, 310}, kLineSpace);
  EXPECT_EQ(At(l.rules[1].seg[0].B), (POINT{600, 310}));
}

TEST(LineMachine, CheckBoxTogglesAndKeepsOneSelected) {
  Lines l;
  l.Line(0, {100, 100}, {200, 100}, true);
  l.Line(3, {100, 400}, {200, 400}, false);
  // The point lies in rule 3's check box, 2 pixels in from its corner. Selecting rule 3 must
  // deselect rule 0, and the second click leaves nothing selected.
  l.Drag({102, 402}, {102, 402});
  EXPECT_TRUE(l.rules[3].bSelect);
  EXPECT_FALSE(l.rules[0].bSelect);
  l.Drag({102, 402}, {102, 402});
  EXPECT_FALSE(l.rules[3].bSelect);
}
