// The one-rectangle editors: the region of interest (page type 8), and
// through the same code the meter-reading rectangle (18) and an analytics
// rule's rectangle (19), which differ only in their JSON keys
// (region/OneRectRegion.h).
#pragma once
#include "region/OneRectRegion.h"
#include "region/ParamVideo.h"

class CRoiParamVideo : public CParamVideo {
 public:
  CRoiParamVideo() : CRoiParamVideo(8, kRoiKeys) {}

  OneRectRegion m_Region;

 protected:
  CRoiParamVideo(int pageType, const RectKeys& keys);
  void LoadRegions(const Json::Value& data) override;
  CString GetRegionsJson() override;
  void DrawRegions(HDC dc, int width, int height, int a, int b) override;
  void OnMouseMove(UINT flags, POINT point) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonUp(UINT flags, POINT point) override;
  BOOL OnSetCursor(HWND window, UINT hitTest, UINT message) override;
};
