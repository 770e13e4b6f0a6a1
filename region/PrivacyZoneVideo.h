// The privacy-mask editor (page type 5): a cell grid or eight cover areas,
// areas 4 to 7 as mask areas when the device has them
// (region/PrivacyZones.h).
#pragma once
#include "region/ParamVideo.h"
#include "region/PrivacyZones.h"

class CPrivacyZoneVideo : public CParamVideo {
 public:
  CPrivacyZoneVideo();

  PrivacyZones m_Zones;

 protected:
  void LoadRegions(const Json::Value& data) override;
  CString GetRegionsJson() override;
  void DrawRegions(HDC dc, int width, int height, int a, int b) override;
  void OnMouseMove(UINT flags, POINT point) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonUp(UINT flags, POINT point) override;
  // Keeps a sizing cursor the editor chose.
  BOOL OnSetCursor(HWND window, UINT hitTest, UINT message) override;
};
