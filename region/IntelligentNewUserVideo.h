// An analytics rule's rectangle editor (page type 19): the one-rectangle
// editor with the keys "x", "y", "w", "h".
#pragma once
#include "region/RoiParamVideo.h"

class CIntelligentNewUserVideo : public CRoiParamVideo {
 public:
  CIntelligentNewUserVideo() : CRoiParamVideo(19, kNewUserKeys) {}
};
