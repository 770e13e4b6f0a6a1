// Small numeric and geometric helpers shared by the pages and the editors.
#pragma once
#include "platform/WinTypes.h"

// The integer part of x (cut toward zero), plus one when the first decimal
// digit of x is 5 or more. Negative x gives its integer part.
int RoundByTenths(double x);
// The integer part of x, plus one when its first two decimals read 05 or
// more (2.3 gives 3, 2.04 gives 2). Negative x gives its integer part.
int RoundByHundredths(double x);

// Whether (x, y) lies in the quadrilateral with corners 1 to 4 in order.
// Points on an edge or a corner count as inside.
BOOL PointInQuad(int x, int y, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
