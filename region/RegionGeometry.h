// The rule editors' geometry: pure functions, no state, any thread.
#pragma once
#include <utility>

#include "platform/Gdi.h"
#include "region/RegionRecords.h"

// (a - c) x (b - c) in 32-bit integers, or its magnitude.
double CrossProduct(Point16 a, Point16 b, Point16 c, bool absolute);
// Whether segment p1p2 meets p3p4; touching ends and collinear overlaps meet.
bool SegmentsIntersect(Point16 p1, Point16 p2, Point16 p3, Point16 p4);
// Whether p1-p2-p3-p4 is a strictly convex quadrilateral (either winding).
bool IsConvexQuad(Point16 p1, Point16 p2, Point16 p3, Point16 p4);

// The handle box of a point: 15 pixels square, the point one up and left
// of its centre.
inline RECT HandleBox(int x, int y) { return RECT{x - 7, y - 7, x + 8, y + 8}; }
inline bool BoxContains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The rectangle with its sides in order: left <= right, top <= bottom.
inline RECT NormalisedRect(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// A rule's check box and, beside it toward the middle of the client area,
// its label origin or its number box.
struct RuleBoxes {
  RECT check{};
  RECT other{};
};
RuleBoxes CalcCheckAndLabelBoxes(SIZE client, int x, int y);
RuleBoxes CalcCheckAndNumberBoxes(SIZE client, int x, int y);

// Where "A" and "B" go beside the segment from a to b.
struct DirectionMarks {
  POINT m1{};
  POINT m2{};
};
DirectionMarks CalcDirectionMarks(POINT a, POINT b);

// (px, py) turned about (cx, cy) counter-clockwise on the screen by
// `degrees`, with pi taken as 3.1415; each coordinate cut to 16 bits.
Point16 RotatePoint(int px, int py, int cx, int cy, double degrees);
