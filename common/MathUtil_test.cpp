/*
 * Runs the rounding helpers and the point-in-quadrilateral test over tables of edge cases: digits
 * just around the threshold, values beyond int, and points level with corners. Each row is
 * independent, and a failure prints its input or its name.
 */
#include "common/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// 2.45 shows the difference: by tenths the digit is 4, so it stays 2; by hundredths the digits are
// 45, at least 5, so it gives 3. For -2.7 the remainder is -7, never 5 or more, so negatives are
// only cut.
TEST(Rounding, ByTenthsAndHundredths) {
  const struct {
    double x;
    int tenths, hundredths;
  } cases[] = {
      {2.5, 3, 3},
      {2.45, 2, 3},
      {2.4, 2, 3},
      {2.3, 2, 3},
      {2.04, 2, 2},
      {7.0, 7, 7},
      {0.0, 0, 0},
      {0.96, 1, 1},
      {2.05, 2, 2},  // 2.05 * 100 is 204.999..., cut to 204
      {-2.7, -2, -2},
      {-2.5, -2, -2},
      {-0.4, 0, 0},
      {1e12, INT_MAX, INT_MAX},
      {-1e12, INT_MIN, INT_MIN},
      {NAN, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundByTenths(c.x), c.tenths) << c.x;
    EXPECT_EQ(RoundByHundredths(c.x), c.hundredths) << c.x;
  }
}

struct QuadCase {
  const char* name;
  int x, y;
  BOOL inside;
};

TEST(PointInQuad, Square) {
  const QuadCase cases[] = {
      {"centre", 5, 5, TRUE},       {"right of it", 15, 5, FALSE},
      {"left of it", -5, 5, FALSE}, {"above", 5, 11, FALSE},
      {"corner", 0, 0, TRUE},       {"far corner", 10, 10, TRUE},
      {"on left edge", 0, 5, TRUE}, {"on right edge", 10, 5, TRUE},
      {"on top edge", 5, 10, TRUE}, {"level with bottom, left", -3, 0, FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(PointInQuad(c.x, c.y, 0, 0, 10, 0, 10, 10, 0, 10), c.inside) << c.name;
}

TEST(PointInQuad, DiamondLevelWithItsSideCorners) {
  // Corners at (10,5) and (0,5): the outline passes through them, so a ray
  // from a point on that row must cross only once to the right.
  const QuadCase cases[] = {
      {"row of the side corners", 2, 5, TRUE},   {"centre", 5, 5, TRUE},
      {"left of the left corner", -2, 5, FALSE}, {"right of it", 12, 5, FALSE},
      {"level with the top", 2, 10, FALSE},      {"top corner", 5, 10, TRUE},
      {"outside near an edge", 1, 1, FALSE},     {"inside near an edge", 5, 1, TRUE},
  };
  // From (2, 5) only the edge from (10, 5) up to (5, 10) is crossed to the right: one crossing,
  // inside. From (-2, 5) the edge ending at (0, 5) adds a second: outside.
  for (const auto& c : cases) EXPECT_EQ(PointInQuad(c.x, c.y, 5, 0, 10, 5, 5, 10, 0, 5), c.inside) << c.name;
}

TEST(PointInQuad, NegativeAndExtremeCoordinates) {
  EXPECT_TRUE(PointInQuad(-5, -5, -10, -10, 0, -10, 0, 0, -10, 0));
  EXPECT_FALSE(PointInQuad(5, -5, -10, -10, 0, -10, 0, 0, -10, 0));
  // Corners given the other way round give the same answers.
  EXPECT_TRUE(PointInQuad(-5, -5, -10, 0, 0, 0, 0, -10, -10, -10));
  // Each side is 2^32 - 1 long, more than an int holds, so differences must be taken in a wider
  // type.
  EXPECT_TRUE(PointInQuad(0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX));
  // No edge has any height, so all are skipped before the division by it; only the point itself
  // counts, as on an edge.
  EXPECT_FALSE(PointInQuad(0, 0, 1, 1, 1, 1, 1, 1, 1, 1));  // a quad shrunk to a point
  EXPECT_TRUE(PointInQuad(1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
}

}  // namespace
