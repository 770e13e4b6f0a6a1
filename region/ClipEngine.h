// The clip editor (page type 15): a clip window of fixed size moved inside
// the picture (region/ClipRegion.h).
#pragma once
#include <json/json.h>

#include "region/ClipRegion.h"
#include "region/ParamVideo.h"

class ClipEngine {
 public:
  ClipRegion m_Clip;

  // The editor takes the clip's picture size as its reference.
  void Load(const Json::Value& data, CParamVideo& editor);
  Json::Value Regions(CParamVideo&) const { return m_Clip.Regions(); }
  void Draw(HDC dc, int width, int height, CParamVideo& editor);
  void Press(CParamVideo& editor, POINT p, UINT keys);
  void Move(CParamVideo& editor, POINT p, UINT keys);
  void Release(CParamVideo& editor, POINT p);
};
