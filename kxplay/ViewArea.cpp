/*
 * Makes a cut view of a planar 4:2:0 picture by moving plane pointers and shrinking the size,
 * without copying pixels.
 */
#include "kxplay/ViewArea.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace kxplay {

bool CutPicture(const AVFrame& picture, const ViewCut& cut, AVFrame& out) {
  if (cut.left < 0 || cut.right < 0 || cut.top < 0 || cut.bottom < 0) return false;
  const auto format = static_cast<AVPixelFormat>(picture.format);
  if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) return false;
  // Chroma is halved: the cut's top left moves to even pixels.
  const int left = cut.left & ~1, top = cut.top & ~1;
  // Computed from the rounded left: 64 wide with a left cut of 17 leaves 64 - 16 = 48.
  const long width = static_cast<long>(picture.width) - left - cut.right;
  const long height = static_cast<long>(picture.height) - top - cut.bottom;
  if (width < 2 || height < 2) return false;
  // A plain struct copy takes no buffer references, so out must not be unreferenced as a frame of
  // its own.
  out = picture;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.data[0] = picture.data[0] + static_cast<long>(top) * picture.linesize[0] + left;
  for (int plane = 1; plane < 3; ++plane)
    out.data[plane] = picture.data[plane] + static_cast<long>(top / 2) * picture.linesize[plane] + left / 2;
  return true;
}

}  // namespace kxplay
