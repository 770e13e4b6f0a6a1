// The motion detection editor (page type 6): a grid of cells switched by
// the mouse, or up to four rectangles dragged out (region/MotionRegions.h).
#pragma once
#include "region/MotionRegions.h"
#include "region/ParamVideo.h"

class CMotionParamVideo : public CParamVideo {
 public:
  CMotionParamVideo();

  MotionRegions m_Regions;

 protected:
  void LoadRegions(const Json::Value& data) override;
  CString GetRegionsJson() override;
  void DrawRegions(HDC dc, int width, int height, int a, int b) override;
  void OnMouseMove(UINT flags, POINT point) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonUp(UINT flags, POINT point) override;
};
