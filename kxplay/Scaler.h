// Draws a decoded picture into a BGRA picture of the window's size with
// libswscale: into the given rectangle, black around it.
#pragma once
#include "kxplay/FrameTarget.h"
#include "kxplay/Proportion.h"

struct AVFrame;
struct SwsContext;

namespace kxplay {

class Scaler {
 public:
  ~Scaler();
  // `out` becomes width x height. False when the picture cannot be scaled.
  bool Draw(const AVFrame& frame, int width, int height, const PictureRect& rect, Picture& out);

 private:
  SwsContext* m_sws = nullptr;
};

// A plain field of one grey, for a masked picture.
void FillMasked(int width, int height, Picture& out);

}  // namespace kxplay
