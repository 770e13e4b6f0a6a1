// What the motion, flood-light and PIR editors edit in their grid mode (1)
// and rectangle mode (0): the cell grid, the four rectangle slots and the
// drag under way, with the load and save of the page's JSON and the mouse
// gestures in client space. The editor windows wrap it with drawing,
// cursors and the cursor clip.
#pragma once
#include <json/json.h>

#include <cstdint>

#include "platform/Gdi.h"
#include "region/GridCells.h"
#include "region/RectSlots.h"

constexpr int kMotionGridMode = 1;
constexpr int kMotionRectMode = 0;

class MotionRegions {
 public:
  std::uint8_t m_nMotionMode = kMotionRectMode;
  RECT m_rcDrag{};  // client space: press point, then the latest point
  CellGrid m_Grid;
  bool m_bDragging = false;
  int m_nMotionNum[kRectSlots] = {};
  RectSlot m_Rects[kRectSlots];
  std::uint8_t m_nRectNum = 4;
  // The flood light's colours; the motion editor keeps these.
  COLORREF m_clrLine = RGB(0, 128, 64);
  COLORREF m_clrRect = RGB(255, 0, 0);

  // "MotionMode", then the grid or the rectangles of that mode.
  void Load(const Json::Value& data);
  // The flood light's "lineColor" and "rectColor".
  void LoadColours(const Json::Value& data);
  // The regions of the mode: {"BlockRegion":[200]}, {"RectRegion":...} or {}.
  Json::Value Regions() const;

  // A left press at `p`; `cursor` is where the cursor is now, in client
  // space (the rectangle mode's selection toggle looks there). Answers
  // whether the editor confines the cursor until the release.
  bool Press(SIZE client, POINT p, POINT cursor);
  void Move(SIZE client, POINT p);
  void Release(SIZE client);

 private:
  void LoadRects(const Json::Value& region);
};

// The reference point of a client point, truncating: x 704 / width.
POINT MotionRefPoint(SIZE client, POINT p);
