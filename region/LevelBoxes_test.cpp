/*
 * Checks both box calculators against exact corners for known levels, then at the levels they
 * refuse, where the answer must be false and the boxes passed in must stay as they were.
 */
#include "region/LevelBoxes.h"

#include <gtest/gtest.h>

// Level 0 gives 32 + 1 = 33 and 32 / 0.7225 + 1 = 45, fractions dropped. A negative level is valid
// and shrinks the boxes.
TEST(LevelBoxes, FaceByFormula) {
  struct Case {
    int level;
    LONG w1, w2;
  } cases[] = {{0, 33, 45}, {1, 38, 53}, {5, 73, 100}, {-1, 28, 38}};
  for (const Case& c : cases) {
    RECT r1{}, r2{};
    ASSERT_TRUE(CalcLevelBoxesFace(c.level, r1, r2)) << c.level;
    EXPECT_EQ(r1, (RECT{1, 1, c.w1, c.w1})) << c.level;
    EXPECT_EQ(r2, (RECT{1, 1, c.w2, c.w2})) << c.level;
  }
}

TEST(LevelBoxes, FaceRefusesBoxesBeyond16Bits) {
  RECT r1{1, 1, 33, 33}, r2{1, 1, 45, 45};
  // 32 / 0.85^44 is past 32767; the largest level whose second box fits is 40.
  EXPECT_FALSE(CalcLevelBoxesFace(44, r1, r2));
  EXPECT_FALSE(CalcLevelBoxesFace(INT32_MAX, r1, r2));
  EXPECT_EQ(r1, (RECT{1, 1, 33, 33}));
  EXPECT_TRUE(CalcLevelBoxesFace(40, r1, r2));
  EXPECT_LT(r2.right, 32768);
}

TEST(LevelBoxes, HumanByClientSize) {
  RECT r1{}, r2{};
  ASSERT_TRUE(CalcLevelBoxesHuman(0, 704, 576, r1, r2));
  EXPECT_EQ(r1, (RECT{1, 1, 30, 86}));
  EXPECT_EQ(r2, (RECT{1, 1, 36, 103}));
  // The last level accepted: the second box divides by 5 - 4 = 1, so 704 / 4 + 1 = 177.
  ASSERT_TRUE(CalcLevelBoxesHuman(4, 704, 576, r1, r2));
  EXPECT_EQ(r2, (RECT{1, 1, 177, 513}));
  for (int level : {5, 6, 7, -1}) {
    RECT a{9, 9, 9, 9}, b = a;
    EXPECT_FALSE(CalcLevelBoxesHuman(level, 704, 576, a, b)) << level;
    EXPECT_EQ(a, (RECT{9, 9, 9, 9}));
  }
}
