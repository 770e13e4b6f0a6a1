/*
 * Works out where rule outlines, their boxes and their direction letters lie, and whether four
 * points make a usable quadrilateral. CrossProduct is the base: SegmentsIntersect reads its sign
 * as a side of a line, and IsConvexQuad reads its magnitude as twice a triangle's area. The box,
 * mark and rotation functions stand alone. Results go back to whole pixels by cutting, not
 * rounding.
 */
#include "region/RegionGeometry.h"

#include <algorithm>
#include <cmath>

double CrossProduct(Point16 a, Point16 b, Point16 c, bool absolute) {
  // Differences of up to 32767 keep the result within int: 2 * 32767 * 32767 = 2147352578.
  const int ux = a.x - c.x, uy = a.y - c.y, vx = b.x - c.x, vy = b.y - c.y;
  const int cross = ux * vy - uy * vx;
  return absolute ? std::fabs(static_cast<double>(cross)) : static_cast<double>(cross);
}

bool SegmentsIntersect(Point16 p1, Point16 p2, Point16 p3, Point16 p4) {
  // Collinear segments give zero in the products below, so only this test of their boxes separates
  // those that lie apart.
  if (std::max(p1.x, p2.x) < std::min(p3.x, p4.x) || std::max(p3.x, p4.x) < std::min(p1.x, p2.x) ||
      std::max(p1.y, p2.y) < std::min(p3.y, p4.y) || std::max(p3.y, p4.y) < std::min(p1.y, p2.y))
    return false;
  // The shared arm p1p2 is second in one product and first in the other, which flips one sign: the
  // result is negative when p3 and p4 lie on the same side. Zero means touching and passes.
  if (CrossProduct(p3, p2, p1, false) * CrossProduct(p2, p4, p1, false) < 0) return false;
  if (CrossProduct(p4, p2, p3, false) * CrossProduct(p1, p4, p3, false) < 0) return false;
  return true;
}

namespace {
// Three areas added in single precision, then cut to an integer.
int SumOf(double a, double b, double c) {
  // A float holds whole numbers exactly only up to 16777216; larger sums are rounded, and the
  // order of the terms can then matter.
  return static_cast<int>(static_cast<float>(a) + static_cast<float>(b) + static_cast<float>(c));
}
}  // namespace

bool IsConvexQuad(Point16 p1, Point16 p2, Point16 p3, Point16 p4) {
  const bool crossed = SegmentsIntersect(p1, p2, p3, p4) || SegmentsIntersect(p1, p4, p2, p3);
  const double t123 = CrossProduct(p1, p2, p3, true);
  const double t234 = CrossProduct(p4, p2, p3, true);
  const double t124 = CrossProduct(p2, p4, p1, true);
  const double t134 = CrossProduct(p4, p1, p3, true);
  // A corner inside or on the triangle of the other three.
  if (t234 >= SumOf(t123, t134, t124)) return false;
  if (t134 >= SumOf(t123, t234, t124)) return false;
  if (t124 >= SumOf(t234, t134, t123)) return false;
  // For (0,0), (100,50), (0,100), (30,50) the left side is 10000 and the right 3500 + 3500 + 3000,
  // so the dented shape is refused.
  if (t123 >= SumOf(t124, t234, t134)) return false;
  // A square taken in crossing order has four equal areas and passes the tests above; only this
  // refuses it.
  return !crossed;
}

RuleBoxes CalcCheckAndLabelBoxes(SIZE client, int x, int y) {
  const int halfW = client.cx / 2, halfH = client.cy / 2;
  const bool left = x < halfW, top = y < halfH;
  if (left && top) return {RECT{x, y, x + 15, y + 15}, RECT{x + 15, y, x + 30, y + 15}};
  if (left) return {RECT{x, y - 15, x + 15, y}, RECT{x + 15, y - 15, x + 30, y}};
  if (top) return {RECT{x - 15, y, x, y + 15}, RECT{x - 45, y + 15, x - 15, y + 30}};
  return {RECT{x - 15, y - 15, x, y}, RECT{x - 45, y - 30, x - 15, y}};
}

RuleBoxes CalcCheckAndNumberBoxes(SIZE client, int x, int y) {
  const int halfW = client.cx / 2, halfH = client.cy / 2;
  RuleBoxes boxes;
  if (x < halfW) {
    boxes.check.left = x, boxes.check.right = x + 15;
    boxes.other.left = x + 15, boxes.other.right = x + 30;
  } else {
    boxes.check.left = x - 15, boxes.check.right = x;
    boxes.other.left = x - 30, boxes.other.right = x - 15;
  }
  const int top = y < halfH ? y : y - 15;
  boxes.check.top = boxes.other.top = top;
  boxes.check.bottom = boxes.other.bottom = top + 15;
  return boxes;
}

DirectionMarks CalcDirectionMarks(POINT a, POINT b) {
  const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // Fixed sides keep the marks in place when a and b are swapped; equal points also end here.
  if (a.x == b.x) return {POINT{mid.x + 30, mid.y}, POINT{mid.x - 30, mid.y}};
  if (a.y == b.y) return {POINT{mid.x, mid.y - 30}, POINT{mid.x, mid.y + 30}};
  const float t = std::atan2(static_cast<float>(a.y - b.y), static_cast<float>(a.x - b.x));
  const float s = 30 * std::sin(t), c = 30 * std::cos(t);
  auto cut = [](float v) { return static_cast<LONG>(v); };
  // (s, -c) is the 30-pixel normal to the segment. Swapping a and b negates both, so the marks
  // change places.
  return {POINT{cut(mid.x + s), cut(mid.y - c)}, POINT{cut(mid.x - s), cut(mid.y + c)}};
}

Point16 RotatePoint(int px, int py, int cx, int cy, double degrees) {
  const double t = degrees * 3.1415 / 180;
  const int dx = static_cast<std::int16_t>(px) - static_cast<std::int16_t>(cx);
  const int dy = static_cast<std::int16_t>(py) - static_cast<std::int16_t>(cy);
  // Screen y grows downward, hence the plus before the sine here and the minus below.
  const double x = static_cast<std::int16_t>(cx) + dx * std::cos(t) + dy * std::sin(t);
  const double y = static_cast<std::int16_t>(cy) + dy * std::cos(t) - dx * std::sin(t);
  return Point16{static_cast<std::int16_t>(static_cast<int>(x)), static_cast<std::int16_t>(static_cast<int>(y))};
}
