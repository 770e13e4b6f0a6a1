// The clip editor's rectangle: a window of fixed size ("w" x "h") that the
// user drags around a picture of "res_w" x "res_h".
#pragma once
#include <json/json.h>

#include "platform/Gdi.h"

class ClipRegion {
 public:
  RECT m_rcClip{};  // reference space
  POINT m_ptPrev{}, m_ptCur{};
  bool m_bDragging = false;
  int m_nClipW = 0, m_nClipH = 0;
  int m_nRefWidth = 704, m_nRefHeight = 576;

  void Load(const Json::Value& data);
  Json::Value Regions() const;

  void Press(SIZE client, POINT p);
  // Moves only with exactly the left button down.
  void Move(SIZE client, POINT p, UINT keys);
  void Release() { m_bDragging = false; }

 private:
  POINT ToRef(SIZE client, POINT p) const;
};
