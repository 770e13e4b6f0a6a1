/*
 * Checks the mark and arrow geometry against fixed points. The marks of the horizontal line in the
 * first test serve as the inputs of the other two. Points are compared exactly, so rounding in
 * place of truncation would fail the slanted cases, where 164.64 has to become 164.
 */
#include "region/CrossingMarks.h"

#include <gtest/gtest.h>

TEST(CrossingMarks, MarksLieAboveOrRightWhateverTheOrder) {
  struct Case {
    POINT a, b, m1, m2;
  } cases[] = {
      {{100, 300}, {600, 300}, {350, 250}, {350, 350}},  // horizontal
      {{600, 300}, {100, 300}, {350, 250}, {350, 350}},  // the same, reversed
      {{100, 50}, {100, 150}, {150, 100}, {50, 100}},    // vertical
      {{100, 100}, {300, 300}, {235, 164}, {164, 235}},  // slanted down to the right
      {{300, 300}, {100, 100}, {235, 164}, {164, 235}},
      {{100, 300}, {300, 100}, {164, 164}, {235, 235}},  // slanted up to the right
  };
  for (const Case& c : cases) {
    POINT m1{}, m2{};
    CalcCrossingMarks(c.a, c.b, m1, m2);
    EXPECT_EQ(m1, c.m1) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    EXPECT_EQ(m2, c.m2) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
  }
}

TEST(CrossingMarks, ArrowTipsByType) {
  const POINT m1{350, 250}, m2{350, 350};
  struct Case {
    int type;
    bool both;
    int count;
    POINT first;
  } cases[] = {{0, true, 1, m1}, {1, true, 1, m2},  {2, true, 2, m1},
               {3, true, 1, m1}, {2, false, 1, m1}, {1, false, 1, m2}};
  for (const Case& c : cases) {
    POINT tips[2]{};
    EXPECT_EQ(ArrowTips(static_cast<std::uint8_t>(c.type), c.both, m1, m2, tips), c.count) << c.type;
    EXPECT_EQ(tips[0], c.first) << c.type;
    // tips[1] is written only when two tips are reported, so it is compared only then.
    if (c.count == 2) {
      EXPECT_EQ(tips[1], m2);
    }
  }
}

TEST(CrossingMarks, ArrowBarbsTurnAboutTheTip) {
  // nType 1 on the horizontal line: from (350,300) down to (350,350); the
  // base (350,337) turned by 45 and 315 degrees about the tip.
  const ArrowShape s = MakeArrow({350, 300}, {350, 350});
  EXPECT_EQ(s.tip, (POINT{350, 350}));
  // The base lies 13 above the tip, and 13 * 0.7071 = 9.19, so the barbs fall at x 340.81 and
  // 359.19 and y 340.81, cut to 340, 359 and 340.
  EXPECT_EQ(s.barb1, (POINT{340, 340}));
  EXPECT_EQ(s.barb2, (POINT{359, 340}));
}
