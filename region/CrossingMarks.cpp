/*
 * Works out where a crossing line's marks and arrows go: the marks come from the line's middle and
 * slope, a rule's type picks which of them become arrow tips, and the barbs are then turned about
 * the tip.
 */
#include "region/CrossingMarks.h"

#include <cmath>

#include "region/RegionGeometry.h"

void CalcCrossingMarks(POINT a, POINT b, POINT& m1, POINT& m2) {
  const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  if (a.x == b.x) {
    m1 = {mid.x + 50, mid.y};
    m2 = {mid.x - 50, mid.y};
  } else if (a.y == b.y) {
    m1 = {mid.x, mid.y - 50};
    m2 = {mid.x, mid.y + 50};
  } else {
    // Swapping a and b leaves the quotient unchanged, and atan keeps the cosine positive, so m1
    // stays above. For (100,100) to (300,300) both offsets are 35.36 and m1 is cut to (235,164).
    const float t = std::atan(static_cast<float>(a.y - b.y) / static_cast<float>(a.x - b.x));
    const float s = 50.0f * std::sin(t), c = 50.0f * std::cos(t);
    m1 = {static_cast<LONG>(mid.x + s), static_cast<LONG>(mid.y - c)};
    m2 = {static_cast<LONG>(mid.x - s), static_cast<LONG>(mid.y + c)};
  }
}

int ArrowTips(std::uint8_t nType, bool both, POINT m1, POINT m2, POINT tips[2]) {
  if (nType == 2 && both) {
    tips[0] = m1;
    tips[1] = m2;
    return 2;
  }
  // Type 2 without `both` also ends here, with m1; tips[1] is left as it was.
  tips[0] = nType == 1 ? m2 : m1;
  return 1;
}

ArrowShape MakeArrow(POINT mid, POINT tip) {
  const int bx = static_cast<int>(mid.x + (tip.x - mid.x) * 3 * 0.25);
  const int by = static_cast<int>(mid.y + (tip.y - mid.y) * 3 * 0.25);
  ArrowShape s{mid, tip, {}, {}};
  const Point16 b1 = RotatePoint(bx, by, tip.x, tip.y, 45);
  const Point16 b2 = RotatePoint(bx, by, tip.x, tip.y, 315);
  s.barb1 = {b1.x, b1.y};
  s.barb2 = {b2.x, b2.y};
  return s;
}
