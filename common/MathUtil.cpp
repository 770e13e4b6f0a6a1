#include "common/MathUtil.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Products are cut in floating point rather than in int so that large or odd
// input (beyond the int range, NaN) gives a clamped answer, not an overflow.
int ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

int RoundByDigits(double x, double scale) {
  double whole = std::trunc(x);
  double digits = std::fmod(std::trunc(x * scale), scale);
  if (digits >= 5) whole += 1;
  return ClampToInt(whole);
}

bool OnSegment(long long x, long long y, long long xa, long long ya, long long xb, long long yb) {
  if (x < std::min(xa, xb) || x > std::max(xa, xb) || y < std::min(ya, yb) || y > std::max(ya, yb)) return false;
  __int128 cross = static_cast<__int128>(xb - xa) * (y - ya) - static_cast<__int128>(yb - ya) * (x - xa);
  return cross == 0;
}

}  // namespace

int RoundByTenths(double x) { return RoundByDigits(x, 10); }

int RoundByHundredths(double x) { return RoundByDigits(x, 100); }

BOOL PointInQuad(int x, int y, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const long long xs[4] = {x1, x2, x3, x4};
  const long long ys[4] = {y1, y2, y3, y4};
  int crossings = 0;
  for (int i = 0; i < 4; ++i) {
    long long xa = xs[i], ya = ys[i], xb = xs[(i + 1) % 4], yb = ys[(i + 1) % 4];
    if (OnSegment(x, y, xa, ya, xb, yb)) return TRUE;
    if (ya == yb) continue;
    // Half-open in y: an edge owns its lower end only, so a ray level with a
    // corner that the outline passes through is counted once, not twice.
    if ((ya > y) == (yb > y)) continue;
    long double cut = static_cast<long double>(xb - xa) * (y - ya) / (yb - ya) + xa;
    if (x < cut) ++crossings;
  }
  return crossings % 2 ? TRUE : FALSE;
}
