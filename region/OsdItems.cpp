/*
 * Keeps the boxes of the on-screen items in step with their stored positions. A load marks the
 * layout as pending, and the next layout turns positions into boxes once. From then on the boxes
 * lead: a drag moves a box, and placing the measured text writes the position back from it.
 * Pressing must come before moving, since it sets the dragged item and the point from which the
 * next step counts.
 */
#include "region/OsdItems.h"

#include "common/JsonRead.h"

void COsdItems::Load(const Json::Value& data) {
  LoadOsdSettings(data, settings);
  layoutPending = true;
}

// Items 1 and 3 are drawn by switches of their own; the others as pressed.
bool COsdItems::DrawCondition(int item) const {
  const OsdSettings& s = settings;
  // Once a name list has been loaded its selected entry is drawn instead of the name. No load
  // clears that flag again.
  if (item == 1) return s.showName && !s.nameListLoaded;
  if (item == 3) return s.chnName2Enable;
  return PressCondition(item);
}

bool COsdItems::PressCondition(int item) const {
  const OsdSettings& s = settings;
  switch (item) {
    case 1:
      return s.showName;
    case 2:
      return s.showTime;
    case 3:
      return s.showChnName2;
    case 4:
      return s.showMultiRow;
    case 5:
      return s.showWatermark;
    case 6:
      return s.nameListLoaded && s.Selected();
    default:
      return false;
  }
}

RECT* COsdItems::Box(int item) {
  // Item 0, meaning nothing is dragged, falls through to null, so callers need no test of their
  // own.
  if (item >= 1 && item <= 5) return &boxes[item - 1];
  if (item == 6 && settings.Selected()) return &entryBoxes[settings.selectedEntry];
  return nullptr;
}

OsdPos* COsdItems::Pos(int item) {
  OsdSettings& s = settings;
  switch (item) {
    case 1:
      return &s.chnNamePos;
    case 2:
      return &s.dateTimePos;
    case 3:
      return &s.chnName2Pos;
    case 4:
      return &s.multiRowPos;
    case 5:
      return &s.watermarkPos;
    case 6:
      return s.Selected() ? &s.entries[s.selectedEntry].pos : nullptr;
    default:
      return nullptr;
  }
}

std::u16string COsdItems::TextOf(int item, const std::u16string& dateTime) const {
  const OsdSettings& s = settings;
  switch (item) {
    case 1:
      return s.chnName;
    case 2:
      return dateTime;
    case 3:
      return s.showChnName2 ? s.chnName2 : std::u16string();
    case 4: {
      std::u16string all;
      // The line break goes between rows, so an empty row keeps its line: a, empty, c gives
      // "a\n\nc".
      for (int i = 0; i < s.RowsDrawn(); ++i) all += (i ? u"\n" : u"") + s.rows[i];
      return all;
    }
    case 5:
      return s.watermark;
    case 6:
      return s.Selected() && s.Selected()->shown ? s.Selected()->text : std::u16string();
    default:
      return {};
  }
}

COLORREF COsdItems::ColorOf(int item) const {
  switch (item) {
    case 2:
      return settings.colors[0];
    case 3:
      return settings.colors[2];
    case 4:
      return settings.colors[3];
    case 5:
      return RGB(255, 0, 0);
    default:
      return settings.colors[1];
  }
}

void COsdItems::LayOut(const OsdSpace& s) {
  // Without this guard a drawing would put a dragged box back at its old position before Place has
  // saved the new one.
  if (!layoutPending) return;
  const OsdSettings& o = settings;
  boxes[0] = OsdLayoutBox(s, o.chnNamePos, 30, 16);
  boxes[1] = OsdLayoutBox(s, o.dateTimePos, 132, 16);
  boxes[2] = OsdLayoutBox(s, o.chnName2Pos, 30, 16);
  boxes[3] = OsdLayoutBox(s, o.multiRowPos, 0, 0);  // sized by its text only
  boxes[4] = OsdLayoutBox(s, o.watermarkPos, 30, 16);
  for (int i = 0; i < o.entryCount; ++i) entryBoxes[i] = OsdLayoutBox(s, o.entries[i].pos, 30, 16);
  layoutPending = false;
}

void COsdItems::Place(int item, const OsdSpace& s, SIZE size) {
  RECT* box = Box(item);
  OsdPos* pos = Pos(item);
  if (!box || !pos) return;
  box->right = box->left + size.cx;
  box->bottom = box->top + size.cy;
  *pos = OsdPositionOf(s, *box);
}

void COsdItems::Press(POINT p) {
  dragged = 0;
  // Clearing this first makes Move ignore everything after a press that hits no item.
  last = {-1, -1};
  for (int item = 1; item <= kOsdItems; ++item) {
    const RECT* box = Box(item);
    if (!box || !PressCondition(item)) continue;
    // The right and bottom edges lie outside, so a box of no size, as item 4 has until its text is
    // measured, cannot be hit.
    if (p.x >= box->left && p.x < box->right && p.y >= box->top && p.y < box->bottom) {
      dragged = item;
      last = p;
      return;
    }
  }
}

void COsdItems::Move(WPARAM flags, POINT p, const OsdSpace& s) {
  if (flags != MK_LBUTTON || last.x == -1 || last.y == -1) return;
  if (p.x < 0 || p.y < 0 || p.x >= s.cw || p.y >= s.ch) return;
  RECT* box = Box(dragged);
  if (!box || !PressCondition(dragged)) return;
  const POINT to = OsdDragStep(s, *box, dragged == 4, settings.dropDown, p, last);
  // The overlap test sees the box as it was before this step. A step may therefore end inside
  // another item; the next move then pushes the box out and drops its own step.
  if (settings.overlap || !CheckOverlap(s)) {
    const LONG w = RectWidth(*box), h = RectHeight(*box);
    *box = RECT{to.x, to.y, to.x + w, to.y + h};
  }
}

bool COsdItems::CheckOverlap(const OsdSpace& s) {
  RECT* moved = Box(dragged);
  if (!moved) return false;
  for (int item = 1; item <= 5; ++item)
    if (item != dragged && PressCondition(item) && PushBoxOutOf(s, boxes[item - 1], *moved)) return true;
  // A dragged entry has its own box in entryBoxes and would collide with itself, so item 6 skips
  // this loop.
  if (dragged != 6 && settings.nameListLoaded)
    for (int i = 0; i < settings.entryCount; ++i)
      if (PushBoxOutOf(s, entryBoxes[i], *moved)) return true;
  return false;
}
