/*
 * Maps item positions between the reference picture and the client area, and limits where boxes
 * may go. OsdLayoutBox and OsdPositionOf are each other's inverse up to rounding; OsdDragStep and
 * PushBoxOutOf work in client space. The sizes in OsdSpace are divisors, so callers must rule out
 * zeros first.
 */
#include "region/OsdGeometry.h"

#include <algorithm>

#include "common/MathUtil.h"

namespace {

// Boxes of positions far outside any picture stay within a range where their
// sums cannot overflow.
constexpr int kFar = 1 << 24;
int Near(int v) { return std::clamp(v, -kFar, kFar); }

// Shifts `lo`..`hi` into 0..`extent` when it sticks out; a span longer than
// the extent starts at 0.
void KeepWithin(LONG& lo, LONG& hi, int extent) {
  const LONG span = hi - lo;
  // The low side is corrected last so that 0 wins: a span of 120 in an extent of 100 first becomes
  // -20 to 100, then 0 to 120.
  if (hi > extent) {
    hi = extent;
    lo = hi - span;
  }
  if (lo < 0) {
    lo = 0;
    hi = span;
  }
}

}  // namespace

RECT OsdLayoutBox(const OsdSpace& s, const OsdPos& p, int width, int height) {
  RECT r;
  r.left = Near(RoundByTenths(static_cast<double>(s.cw) * p.x / s.refW));
  r.top = Near(RoundByTenths(static_cast<double>(s.ch) * p.y / s.refH));
  r.right = r.left + width;
  r.bottom = r.top + height;
  return r;
}

// At half size, left 50 gives 50 * 704 / 352 = 100. Whole client pixels are coarser than the
// reference there, so an odd position cannot come back exactly.
OsdPos OsdPositionOf(const OsdSpace& s, const RECT& box) {
  return {RoundByTenths(static_cast<double>(box.left) * s.refW / s.cw),
          RoundByTenths(static_cast<double>(box.top) * s.refH / s.ch)};
}

int OsdFontHeight(const OsdSpace& s) { return RoundByTenths(static_cast<double>(s.cw) * 16 / s.refW); }

SIZE OsdDefaultSize(const OsdSpace& s, int item) {
  const int w = RoundByTenths(static_cast<double>(s.cw) * 20 / s.refW);
  const int h = item == 1 || item == 2 ? RoundByTenths(static_cast<double>(s.ch) * 16 / s.refW)
                                       : RoundByTenths(static_cast<double>(s.ch) * 16 / s.refH);
  return {w, h};
}

POINT OsdDragStep(const OsdSpace& s, const RECT& box, bool anchorOnly, bool dropDown, POINT point, POINT& last) {
  if (!dropDown) point.y = std::min<LONG>(point.y, static_cast<LONG>(static_cast<long long>(s.ch) * 770 / 1024));
  const int dx = point.x - last.x, dy = point.y - last.y;
  // Advances even when the box is stopped at an edge, so the box follows at once when the pointer
  // turns back. It holds the limited point, not the raw one.
  last = point;
  int left = std::max(0, Near(box.left + dx)), top = std::max(0, Near(box.top + dy));
  // With `anchorOnly` just the top left corner is limited; otherwise the box's size is taken off,
  // so a box 100 wide in a client of 704 stops at left 604.
  if (anchorOnly) {
    left = std::min(left, s.cw);
    top = std::min(top, s.ch);
  } else {
    left = std::min(left, s.cw - RectWidth(box));
    top = std::min(top, s.ch - RectHeight(box));
  }
  return {left, top};
}

// Moves `b` and leaves `o` where it is. Answers false when either box is empty or they merely
// touch.
bool PushBoxOutOf(const OsdSpace& s, const RECT& o, RECT& b) {
  if (RectWidth(b) <= 0 || RectHeight(b) <= 0 || RectWidth(o) <= 0 || RectHeight(o) <= 0) return false;
  if (b.right <= o.left || b.bottom <= o.top || b.left >= o.right || b.top >= o.bottom) return false;
  const int w = RectWidth(b), h = RectHeight(b);
  // With `o` from 30 to 100 and `b` from 10 to 60, the left side would give -21 to 29, so `b` goes
  // to the right instead, 101 to 151. The checks below read `b` as already moved, and the vertical
  // ones still apply, so it can shift both ways.
  if (b.left < o.left && o.left < b.right) {
    b.right = o.left - 1;
    b.left = b.right - w;
    if (b.left < 0) {
      b.left = o.right + 1;
      b.right = b.left + w;
    }
  }
  if (b.top < o.top && o.top < b.bottom) {
    b.bottom = o.top - 1;
    b.top = b.bottom - h;
    if (b.top < 0) {
      b.top = o.bottom + 1;
      b.bottom = b.top + h;
    }
  }
  if (b.left < o.right && o.right < b.right) {
    b.left = o.right + 1;
    b.right = b.left + w;
    if (b.right > s.cw) {
      b.right = o.left - 1;
      b.left = b.right - w;
    }
  }
  if (b.top < o.bottom && o.bottom < b.bottom) {
    b.top = o.bottom + 1;
    b.bottom = b.top + h;
    if (b.bottom > s.ch) {
      b.bottom = o.top - 1;
      b.top = b.bottom - h;
    }
  }
  // With no room on either side a fallback can leave the picture; the next
  // picture would write that back as a position the device cannot show.
  KeepWithin(b.left, b.right, s.cw);
  KeepWithin(b.top, b.bottom, s.ch);
  return true;
}
