// The fisheye view markers a page edits on a pane: four records {x, y, w, h,
// flag}; x and y place a view relative to the picture centre (y upwards) on
// a reference of w x h. Records 1 to 3 are drawn as 40 x 40 squares and
// dragged; record 0 is only stored and reported.
#pragma once
#include <json/json.h>

#include <array>

#include "platform/Gdi.h"

struct ViewMarker {
  int x = 0, y = 0, w = 0, h = 0, flag = 0;
};

class PaneMarkers {
 public:
  enum { kRecords = 4, kSize = 40 };
  // {"posArr":[{"x","y","w","h"}...],"Channel"}: false (nothing changed)
  // without either key; else editing is on and the records are refilled.
  bool Set(const Json::Value& positions);
  // The view's centre in a pane client area of cw x ch; false when a size is 0.
  static bool Centre(const ViewMarker& m, int cw, int ch, POINT& centre);
  // The flagged marker (1 to 3) whose square holds the point, or -1.
  int HitTest(POINT p, int cw, int ch) const;
  void StartMove(int marker, POINT p);
  // Shifts the moving marker by the cursor's movement; false when none
  // moves, the pane has no size or the cursor is too near an edge.
  bool MoveTo(POINT p, int cw, int ch);
  void EndMove() { m_moving = -1; }
  bool Moving() const { return m_moving >= 0; }
  // {"posArr":[four {"x","y","w","h"}]}
  Json::Value Report() const;

  bool m_editing = false;
  std::array<ViewMarker, kRecords> m_records{};

 private:
  int m_moving = -1;
  POINT m_last{};
};
