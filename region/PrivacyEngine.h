// The privacy-mask editor (page type 5): a cell grid or eight cover areas,
// areas 4 to 7 as mask areas when the device has them
// (region/PrivacyZones.h).
#pragma once
#include <json/json.h>

#include "region/ParamVideo.h"
#include "region/PrivacyZones.h"

class PrivacyEngine {
 public:
  PrivacyZones m_Zones;

  void Load(const Json::Value& data, CParamVideo&) { m_Zones.Load(data); }
  Json::Value Regions(CParamVideo&) const { return m_Zones.Regions(); }
  void Draw(HDC dc, int width, int height, CParamVideo& editor);
  void Press(CParamVideo& editor, POINT p, UINT keys);
  void Move(CParamVideo& editor, POINT p, UINT keys);
  void Release(CParamVideo& editor, POINT p);
  // Keeps a sizing cursor the editor chose.
  bool OwnCursor() const { return m_Zones.m_bOwnCursor; }
};
