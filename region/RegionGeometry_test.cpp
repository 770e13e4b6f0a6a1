/*
 * Checks the geometry functions against tables of hand-placed points. A test walks its table and
 * compares each row with the expected result, printing the row's name or point on failure. Several
 * rows pin behaviour that a tidier formula would change: cut coordinates, the shortened pi, and
 * points exactly on a dividing line. No state is shared between tests, so rows can be added
 * freely.
 */
#include "region/RegionGeometry.h"

#include <gtest/gtest.h>

namespace {

// Narrows int to the 16-bit coordinates, so the tables can use plain numbers; values must fit in
// 16 bits.
Point16 P(int x, int y) { return Point16{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

// The refused rows fail in different ways. With three collinear corners the largest doubled area,
// 8000, equals the other three together, 4000 + 4000 + 0, and equality is enough to refuse. With
// all corners equal it is 0 against 0.
TEST(RegionGeometry, IsConvexQuadAcceptsOnlyStrictlyConvexOutlines) {
  struct Case {
    const char* name;
    Point16 p[4];
    bool convex;
  } cases[] = {
      {"square clockwise", {P(0, 0), P(100, 0), P(100, 100), P(0, 100)}, true},
      {"square counter-clockwise", {P(0, 0), P(0, 100), P(100, 100), P(100, 0)}, true},
      {"trapezium", {P(10, 10), P(200, 30), P(180, 150), P(20, 120)}, true},
      {"four collinear", {P(0, 0), P(10, 10), P(20, 20), P(30, 30)}, false},
      {"three collinear", {P(0, 0), P(50, 0), P(100, 0), P(50, 80)}, false},
      {"all equal", {P(5, 5), P(5, 5), P(5, 5), P(5, 5)}, false},
      {"one corner repeated", {P(0, 0), P(100, 0), P(100, 0), P(0, 100)}, false},
      {"1-3-2-4 of a square", {P(0, 0), P(100, 100), P(100, 0), P(0, 100)}, false},
      {"arrow head", {P(0, 0), P(100, 50), P(0, 100), P(30, 50)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convex, IsConvexQuad(c.p[0], c.p[1], c.p[2], c.p[3])) << c.name;
}

// In the last row the boxes overlap, but both ends of the second segment lie on one side of the
// first: the products are 60 and -60, and their negative product means no meeting.
TEST(RegionGeometry, SegmentsIntersectCountsTouchingAndOverlapping) {
  struct Case {
    const char* name;
    Point16 p[4];
    bool meet;
  } cases[] = {
      {"crossing", {P(0, 0), P(10, 10), P(0, 10), P(10, 0)}, true},
      {"shared end only", {P(0, 0), P(10, 0), P(10, 0), P(20, 5)}, true},
      {"collinear overlapping", {P(0, 0), P(10, 0), P(5, 0), P(15, 0)}, true},
      {"collinear apart", {P(0, 0), P(10, 0), P(11, 0), P(20, 0)}, false},
      {"parallel apart", {P(0, 0), P(10, 0), P(0, 5), P(10, 5)}, false},
      {"boxes meet, segments do not", {P(0, 0), P(10, 10), P(6, 0), P(10, 4)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.meet, SegmentsIntersect(c.p[0], c.p[1], c.p[2], c.p[3])) << c.name;
}

TEST(RegionGeometry, CrossProductAndItsMagnitude) {
  // With c at the origin this is 0 * 0 - 10 * 10.
  EXPECT_EQ(-100.0, CrossProduct(P(0, 10), P(10, 0), P(0, 0), false));
  EXPECT_EQ(100.0, CrossProduct(P(0, 10), P(10, 0), P(0, 0), true));
}

TEST(RegionGeometry, RotatePointUsesTheShortenedPi) {
  // A turn of 360 degrees falls just short of a full circle, so x comes to 199.99... and is cut to
  // 199. At 45 degrees x is 100 - 53.03 = 46.97, cut to 46, and y is 153.03, cut to 153.
  struct Case {
    int px, py, cx, cy;
    double degrees;
    Point16 expected;
  } cases[] = {
      {123, 45, 10, 20, 0, P(123, 45)},       {200, 100, 100, 100, 90, P(100, 0)},
      {200, 100, 100, 100, 360, P(199, 100)}, {25, 100, 100, 100, 45, P(46, 153)},
      {25, 100, 100, 100, 315, P(46, 46)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, RotatePoint(c.px, c.py, c.cx, c.cy, c.degrees)) << c.px << "," << c.py << " by " << c.degrees;
}

TEST(RegionGeometry, DirectionMarks) {
  // For the diagonal row the middle is (50, 50) and the offset 30 * 0.7071 = 21.2, giving 28.8 and
  // 71.2 before the cut.
  struct Case {
    POINT a, b, m1, m2;
  } cases[] = {
      {{100, 50}, {100, 150}, {130, 100}, {70, 100}},  // vertical: M1 on the right whatever the order
      {{100, 150}, {100, 50}, {130, 100}, {70, 100}},
      {{50, 100}, {150, 100}, {100, 70}, {100, 130}},  // horizontal: M1 above
      {{150, 100}, {50, 100}, {100, 70}, {100, 130}},
      // Diagonal: M1 left of the way from B to A on the screen.
      {{0, 0}, {100, 100}, {28, 71}, {71, 28}},
  };
  for (const Case& c : cases) {
    DirectionMarks m = CalcDirectionMarks(c.a, c.b);
    EXPECT_EQ(c.m1, m.m1) << c.a.x << "," << c.a.y;
    EXPECT_EQ(c.m2, m.m2) << c.a.x << "," << c.a.y;
  }
}

TEST(RegionGeometry, CheckBoxesLieTowardTheMiddleOfTheClientArea) {
  // The halves meet at x 200 and y 150.
  const SIZE client{400, 300};
  struct Case {
    int x, y;
    RECT check, label, number;
  } cases[] = {
      {100, 100, {100, 100, 115, 115}, {115, 100, 130, 115}, {115, 100, 130, 115}},
      {100, 200, {100, 185, 115, 200}, {115, 185, 130, 200}, {115, 185, 130, 200}},
      {300, 100, {285, 100, 300, 115}, {255, 115, 285, 130}, {270, 100, 285, 115}},
      {300, 200, {285, 185, 300, 200}, {255, 170, 285, 200}, {270, 185, 285, 200}},
      // Exactly at half the width and height: the right and bottom halves.
      {200, 150, {185, 135, 200, 150}, {155, 120, 185, 150}, {170, 135, 185, 150}},
  };
  for (const Case& c : cases) {
    // Both functions must agree on the check box; they differ in the second box on the right half,
    // where the label is 30 wide and the number 15.
    RuleBoxes label = CalcCheckAndLabelBoxes(client, c.x, c.y);
    RuleBoxes number = CalcCheckAndNumberBoxes(client, c.x, c.y);
    EXPECT_EQ(c.check, label.check) << c.x << "," << c.y;
    EXPECT_EQ(c.label, label.other) << c.x << "," << c.y;
    EXPECT_EQ(c.check, number.check) << c.x << "," << c.y;
    EXPECT_EQ(c.number, number.other) << c.x << "," << c.y;
  }
}

TEST(RegionGeometry, HandleBoxIsFifteenSquareAroundThePoint) {
  EXPECT_EQ((RECT{93, 43, 108, 58}), HandleBox(100, 50));
  // (107, 57) is the last pixel inside, as the right and bottom sides are exclusive.
  EXPECT_TRUE(BoxContains(HandleBox(100, 50), POINT{107, 57}));
  EXPECT_FALSE(BoxContains(HandleBox(100, 50), POINT{108, 50}));
}

}  // namespace
