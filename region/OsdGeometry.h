// The arithmetic of the on-screen-display editor: positions (reference space)
// to boxes (client space) and back, the default text sizes, one drag step and
// pushing a dragged box off another. Pure functions of their arguments.
#pragma once
#include "platform/WinTypes.h"
#include "region/OsdSettings.h"

// Client and reference extents: cw x ch is the editor's client area, refW x
// refH the reference picture.
struct OsdSpace {
  int cw = 0, ch = 0;
  int refW = 704, refH = 576;
};

// A box laid out from a position: its top left by proportion, rounded by
// tenths, and the given size.
RECT OsdLayoutBox(const OsdSpace& s, const OsdPos& p, int width, int height);
// The position a box's top left stands for.
OsdPos OsdPositionOf(const OsdSpace& s, const RECT& box);
// The height of the items' font.
int OsdFontHeight(const OsdSpace& s);
// The size an item of empty text takes (items 1 and 2 are as high as the font).
SIZE OsdDefaultSize(const OsdSpace& s, int item);

// One drag step of a box from `last` to `point` (client space), both already
// checked: the new top left, bounded by the area (`anchorOnly`: only the top
// left must stay in it) and, without drop down, by 770/1024 of its height.
// `last` becomes the point used.
POINT OsdDragStep(const OsdSpace& s, const RECT& box, bool anchorOnly, bool dropDown, POINT point, POINT& last);

// When `box` overlaps `obstacle` it is moved beside it, as near as the sides
// allow, and kept within the client area; true when they overlapped.
bool PushBoxOutOf(const OsdSpace& s, const RECT& obstacle, RECT& box);
