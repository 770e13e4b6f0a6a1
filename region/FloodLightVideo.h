// The flood light's motion trigger editor (page type 20): the motion
// editor with the colours of its grid lines and cells from the page.
#pragma once
#include "region/MotionParamVideo.h"

class CFloodLightVideo : public CMotionParamVideo {
 public:
  CFloodLightVideo();

 protected:
  void LoadRegions(const Json::Value& data) override;
};
