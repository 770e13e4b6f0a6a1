/*
 * Searches and toggles rectangle slots, taking a nonzero motionNum entry as the mark of a slot in
 * use.
 */
#include "region/RectSlots.h"

int FirstFreeRectSlot(const int motionNum[kRectSlots]) {
  for (int k = 0; k < kRectSlots; ++k)
    if (motionNum[k] == 0) return k;
  return -1;
}

void ToggleRectSelectAt(const int motionNum[kRectSlots], RectSlot rects[kRectSlots], POINT ref) {
  // Overlapping rectangles under the point all toggle.
  for (int k = 0; k < kRectSlots; ++k)
    if (motionNum[k] != 0 && RectHolds(rects[k].rc, ref)) rects[k].select = rects[k].select == 0 ? 1 : 0;
}
