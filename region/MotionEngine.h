// The motion detection editor (page type 6) and the flood light's motion
// trigger editor (20, with the colours of its grid lines and cells from the
// page): a grid of cells switched by the mouse, or up to four rectangles
// dragged out (region/MotionRegions.h).
#pragma once
#include <json/json.h>

#include "region/MotionRegions.h"
#include "region/ParamVideo.h"

class MotionEngine {
 public:
  explicit MotionEngine(bool pageColours = false) : m_bPageColours(pageColours) {}

  MotionRegions m_Regions;

  void Load(const Json::Value& data, CParamVideo& editor);
  Json::Value Regions(CParamVideo&) const { return m_Regions.Regions(); }
  void Draw(HDC dc, int width, int height, CParamVideo& editor);
  void Press(CParamVideo& editor, POINT p, UINT keys);
  void Move(CParamVideo& editor, POINT p, UINT keys);
  void Release(CParamVideo& editor, POINT p);

 private:
  bool m_bPageColours;
};
