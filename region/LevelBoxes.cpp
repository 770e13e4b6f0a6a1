#include "region/LevelBoxes.h"

#include <cmath>
#include <cstdint>

namespace {

// 0.85 to an integer power by repeated squaring, 1 / 0.85^|n| for negative n.
double PowerOf085(int n) {
  double result = 1.0, base = 0.85;
  std::uint64_t e = n < 0 ? -static_cast<std::int64_t>(n) : n;
  while (e) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return n < 0 ? 1.0 / result : result;
}

// The side of a face box, or -1 when it is not 1 to 32767.
long FaceSide(int level) {
  const double side = std::trunc(32.0 / PowerOf085(level) + 1.0);
  return side >= 1.0 && side <= 32767.0 ? static_cast<long>(side) : -1;
}

}  // namespace

bool CalcLevelBoxesFace(int level, RECT& range1, RECT& range2) {
  if (level > INT32_MAX - 2) return false;
  const long w1 = FaceSide(level), w2 = FaceSide(level + 2);
  if (w1 < 0 || w2 < 0) return false;
  range1 = {1, 1, w1, w1};
  range2 = {1, 1, w2, w2};
  return true;
}

bool CalcLevelBoxesHuman(int level, int clientWidth, int clientHeight, RECT& range1, RECT& range2) {
  if (level < 0 || level > 4) return false;
  const int d1 = 6 - level, d2 = 5 - level;
  range1 = {1, 1, clientWidth / (4 * d1) + 1, 8 * clientHeight / (9 * d1) + 1};
  range2 = {1, 1, clientWidth / (4 * d2) + 1, 8 * clientHeight / (9 * d2) + 1};
  return true;
}
