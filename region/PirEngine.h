// The PIR detection editor (page type 16): the motion grid and rectangles,
// and a six-vertex detection area (region/PirRegions.h).
#pragma once
#include <json/json.h>

#include "region/ParamVideo.h"
#include "region/PirRegions.h"

class PirEngine {
 public:
  PirRegions m_Regions;

  void Load(const Json::Value& data, CParamVideo&) { m_Regions.Load(data); }
  Json::Value Regions(CParamVideo&) const { return m_Regions.Regions(); }
  void Draw(HDC dc, int width, int height, CParamVideo& editor);
  void Press(CParamVideo& editor, POINT p, UINT keys);
  void Move(CParamVideo& editor, POINT p, UINT keys);
  void Release(CParamVideo& editor, POINT p);

 private:
  void DrawRule(HDC dc, int width, int height, SIZE client);
};
