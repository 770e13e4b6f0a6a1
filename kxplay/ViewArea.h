// The part of the picture a player shows (KxPlayAdjustViewArea): cuts in
// picture pixels from each side, all 0 for the whole picture.
#pragma once

struct AVFrame;

namespace kxplay {

struct ViewCut {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  bool Whole() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
};

// A view of `picture` without the cut sides, sharing its pixels; `out` is
// only valid while `picture` is. False (and `out` untouched) when the cut
// leaves nothing, a cut is negative or the pixel format is not planar 4:2:0:
// the caller shows the whole picture then.
bool CutPicture(const AVFrame& picture, const ViewCut& cut, AVFrame& out);

}  // namespace kxplay
