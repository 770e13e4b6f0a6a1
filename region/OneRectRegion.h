// The one rectangle of the ROI, meter-reading and analytics-rule editors:
// drawn by the first drag, then resized by eight handle boxes and moved.
// The three differ only in the JSON keys of the rectangle (the key table).
#pragma once
#include <json/json.h>

#include "platform/Gdi.h"

struct RectKeys {
  const char* left;
  const char* top;
  const char* width;
  const char* height;
};
constexpr RectKeys kRoiKeys{"Rect_x", "Rect_y", "Rect_w", "Rect_h"};
constexpr RectKeys kMeterKeys{"left", "top", "width", "height"};
constexpr RectKeys kNewUserKeys{"x", "y", "w", "h"};

class OneRectRegion {
 public:
  explicit OneRectRegion(const RectKeys& keys) : m_keys(keys) {}

  RECT m_rcRegion{};  // reference space
  POINT m_ptPress{}, m_ptCur{}, m_ptPrev{};
  bool m_bPressInside = false;
  bool m_bHasRect = false;
  bool m_bOwnCursor = false;
  bool m_bDrawing = false;  // the drag began on an empty rectangle
  int m_nRefWidth = 704, m_nRefHeight = 576;

  void Load(const Json::Value& data);
  Json::Value Regions() const;

  void Press(SIZE client, POINT p);
  // The cursor to show (a stock id); moves only with exactly the left
  // button down.
  int Move(SIZE client, POINT p, UINT keys);
  void Release();

 private:
  POINT ToRef(SIZE client, POINT p) const;
  const RectKeys& m_keys;
};
