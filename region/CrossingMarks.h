// Where the direction marks "A" and "B" and the arrows of a crossing line go.
#pragma once
#include <cstdint>

#include "platform/WinTypes.h"

// The two mark points 50 pixels off the middle of line AB: M1 above a
// slanted or horizontal line and right of a vertical one, M2 opposite,
// whatever the order of A and B.
void CalcCrossingMarks(POINT a, POINT b, POINT& m1, POINT& m2);

// The tips of a rule's arrows by its crossing direction: 1 toward M2, 2
// (when `both` is allowed) toward both marks, any other toward M1. Returns
// how many tips it wrote.
int ArrowTips(std::uint8_t nType, bool both, POINT m1, POINT m2, POINT tips[2]);

// An arrow from `mid` to `tip`: its shaft and the ends of its two barbs, the
// point three quarters along the shaft turned about the tip by 45 and 315
// degrees.
struct ArrowShape {
  POINT from, tip, barb1, barb2;
};
ArrowShape MakeArrow(POINT mid, POINT tip);
