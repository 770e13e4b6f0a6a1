// The four rectangle slots of the motion and PIR editors' rectangle mode:
// which slot a new rectangle fills and the selection toggle of a click.
#pragma once
#include "platform/WinTypes.h"

constexpr int kRectSlots = 4;

struct RectSlot {
  int select = 0;
  RECT rc{};  // reference space
};

// Left and top included, right and bottom excluded.
inline bool RectHolds(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The smallest slot with MotionNum 0, or -1 when all four are in use.
int FirstFreeRectSlot(const int motionNum[kRectSlots]);
// Inverts "Select" of every slot in use whose rectangle holds the point.
void ToggleRectSelectAt(const int motionNum[kRectSlots], RectSlot rects[kRectSlots], POINT ref);
