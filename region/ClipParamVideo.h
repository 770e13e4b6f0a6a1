// The clip editor (page type 15): a clip window of fixed size moved inside
// the picture (region/ClipRegion.h).
#pragma once
#include "region/ClipRegion.h"
#include "region/ParamVideo.h"

class CClipParamVideo : public CParamVideo {
 public:
  CClipParamVideo();

  ClipRegion m_Clip;

 protected:
  void LoadRegions(const Json::Value& data) override;
  CString GetRegionsJson() override;
  void DrawRegions(HDC dc, int width, int height, int a, int b) override;
  void OnMouseMove(UINT flags, POINT point) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonUp(UINT flags, POINT point) override;
};
