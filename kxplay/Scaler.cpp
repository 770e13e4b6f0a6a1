#include "kxplay/Scaler.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace kxplay {
namespace {
void Resize(int width, int height, uint8_t fill, Picture& out) {
  out.width = width;
  out.height = height;
  out.bgra.resize(static_cast<size_t>(width) * height * 4);
  std::memset(out.bgra.data(), fill, out.bgra.size());
  for (size_t i = 3; i < out.bgra.size(); i += 4) out.bgra[i] = 0xFF;  // opaque
}
}  // namespace

Scaler::~Scaler() { sws_freeContext(m_sws); }

bool Scaler::Draw(const AVFrame& frame, int width, int height, const PictureRect& rect, Picture& out) {
  const bool whole = rect.x == 0 && rect.y == 0 && rect.width == width && rect.height == height;
  if (whole) {
    out.width = width;
    out.height = height;
    out.bgra.resize(static_cast<size_t>(width) * height * 4);
  } else {
    Resize(width, height, 0, out);
  }
  if (rect.width <= 0 || rect.height <= 0) return false;
  // Area averaging is both the better and the quicker filter when a
  // picture shrinks into a pane, which is the common case.
  const int filter = rect.width <= frame.width && rect.height <= frame.height ? SWS_AREA : SWS_BILINEAR;
  m_sws = sws_getCachedContext(m_sws, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), rect.width,
                               rect.height, AV_PIX_FMT_BGRA, filter, nullptr, nullptr, nullptr);
  if (!m_sws) return false;
  uint8_t* dst[4] = {out.bgra.data() + (static_cast<size_t>(rect.y) * width + rect.x) * 4, nullptr, nullptr, nullptr};
  int dstStride[4] = {width * 4, 0, 0, 0};
  return sws_scale(m_sws, frame.data, frame.linesize, 0, frame.height, dst, dstStride) > 0;
}

void FillMasked(int width, int height, Picture& out) { Resize(width, height, 0x40, out); }

}  // namespace kxplay
