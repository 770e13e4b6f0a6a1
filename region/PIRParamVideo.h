// The PIR detection editor (page type 16): the motion grid and rectangles,
// and a six-vertex detection area (region/PirRegions.h).
#pragma once
#include "region/ParamVideo.h"
#include "region/PirRegions.h"

class CPIRParamVideo : public CParamVideo {
 public:
  CPIRParamVideo();

  PirRegions m_Regions;

 protected:
  void LoadRegions(const Json::Value& data) override;
  CString GetRegionsJson() override;
  void DrawRegions(HDC dc, int width, int height, int a, int b) override;
  void OnMouseMove(UINT flags, POINT point) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonUp(UINT flags, POINT point) override;

 private:
  void DrawRule(HDC dc, int width, int height);
};
