// The meter-reading rectangle editor (page type 18): the one-rectangle
// editor with the keys "left", "top", "width", "height".
#pragma once
#include "region/RoiParamVideo.h"

class CTypeMeterRecognitionVideo : public CRoiParamVideo {
 public:
  CTypeMeterRecognitionVideo() : CRoiParamVideo(18, kMeterKeys) {}
};
