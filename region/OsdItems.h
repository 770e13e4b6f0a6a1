// The six items of the on-screen-display editor with their boxes: what each
// shows, when it is drawn and when it can be pressed, the layout from the
// positions, the drag and the overlap test. No window and no lock: the
// engine (region/OsdEngine.h) holds one and uses it on the window's thread
// only, drawing included.
//
// Items, in drawing, pressing and overlap order: 1 channel name, 2 date and
// time, 3 second name, 4 multi-row text, 5 watermark, 6 the selected entry of
// the name list. Boxes are in client space, positions in reference space.
#pragma once
#include <array>
#include <string>

#include "platform/WinTypes.h"
#include "region/OsdGeometry.h"
#include "region/OsdSettings.h"

constexpr int kOsdItems = 6;

class COsdItems {
 public:
  OsdSettings settings;
  std::array<RECT, 5> boxes{};  // items 1 to 5
  std::array<RECT, kOsdNameEntries> entryBoxes{};
  bool layoutPending = false;
  int dragged = 0;  // 0 none, else the item
  POINT last{-1, -1};

  // Takes the page's settings; the next drawing (the editor's overlay
  // recorded anew) lays the boxes out again.
  void Load(const Json::Value& data);
  Json::Value Positions() const { return OsdPositionsJson(settings); }

  bool DrawCondition(int item) const;
  bool PressCondition(int item) const;
  // The item's box and position; null for item 6 without a selected entry.
  RECT* Box(int item);
  OsdPos* Pos(int item);
  // The item's text; item 2's is given, built from the picture's time.
  std::u16string TextOf(int item, const std::u16string& dateTime) const;
  COLORREF ColorOf(int item) const;

  // Boxes from the positions, when pending.
  void LayOut(const OsdSpace& s);
  // After measuring: the box takes the text's size and the position follows
  // the box.
  void Place(int item, const OsdSpace& s, SIZE size);

  void Press(POINT p);
  // One mouse move with `flags` (MK_*) held; the box moves at once, the
  // position with the next drawing.
  void Move(WPARAM flags, POINT p, const OsdSpace& s);
  // True when the dragged item's box overlapped another item's box and has
  // been pushed off it.
  bool CheckOverlap(const OsdSpace& s);
};
