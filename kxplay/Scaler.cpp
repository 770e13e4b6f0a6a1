#include "kxplay/Scaler.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace kxplay {

Scaler::~Scaler() { sws_freeContext(m_sws); }

void FillRows(PixelRows out, const PictureRect& rect, uint32_t colour) {
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.width, out.width), y1 = std::min(rect.y + rect.height, out.height);
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.data + static_cast<size_t>(y) * out.stride);
    std::fill(row + x0, row + x1, colour);
  }
}

void FillMasked(PixelRows out) { FillRows(out, {0, 0, out.width, out.height}, 0xFF404040u); }

bool Scaler::Draw(const AVFrame& frame, const PictureRect& rect, PixelRows out) {
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > out.width ||
      rect.y + rect.height > out.height)
    return false;
  // Black bars around a picture that keeps its proportion.
  constexpr uint32_t kBlack = 0xFF000000u;
  FillRows(out, {0, 0, out.width, rect.y}, kBlack);
  FillRows(out, {0, rect.y + rect.height, out.width, out.height - rect.y - rect.height}, kBlack);
  FillRows(out, {0, rect.y, rect.x, rect.height}, kBlack);
  FillRows(out, {rect.x + rect.width, rect.y, out.width - rect.x - rect.width, rect.height}, kBlack);

  const AVFrame* src = &frame;
  if (rect.width * 2 <= frame.width && rect.height * 2 <= frame.height)
    if (const AVFrame* half = m_halver.Halve(frame)) src = half;
  const bool unscaled = rect.width == src->width && rect.height == src->height;
  int flags;
  if (unscaled) {
    flags = SWS_POINT;  // only the colours change
  } else {
    // Area averaging is both the better and the quicker filter when a
    // picture shrinks into a pane, which is the common case.
    flags = rect.width <= src->width && rect.height <= src->height ? SWS_AREA : SWS_BILINEAR;
  }
  // Scaling to an odd width takes libswscale's generic path, some four times
  // the work of an even one: such pictures are scaled one column narrower
  // and their last column drawn twice.
  const bool narrower = !unscaled && rect.width % 2 && rect.width > 2;
  const int width = narrower ? rect.width - 1 : rect.width;
  m_sws = sws_getCachedContext(m_sws, src->width, src->height, static_cast<AVPixelFormat>(src->format), width,
                               rect.height, AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr);
  if (!m_sws) return false;
  uint8_t* at = out.data + static_cast<size_t>(rect.y) * out.stride + static_cast<size_t>(rect.x) * 4;
  // The colour-only converter writes whole blocks of 16 pixels, past the
  // rectangle when its width is no multiple of 16 (past the end of the
  // rows on the last one): such pictures go through rows of our own.
  if ((unscaled && rect.width % 16) || narrower) {
    const int stride = (rect.width + 31) / 16 * 16 * 4;
    m_rows.resize(static_cast<size_t>(stride) * rect.height);
    uint8_t* dst[4] = {m_rows.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {stride, 0, 0, 0};
    if (sws_scale(m_sws, src->data, src->linesize, 0, src->height, dst, dstStride) <= 0) return false;
    for (int y = 0; y < rect.height; ++y) {
      uint8_t* row = at + static_cast<size_t>(y) * out.stride;
      const uint8_t* scaled = m_rows.data() + static_cast<size_t>(y) * stride;
      std::memcpy(row, scaled, static_cast<size_t>(width) * 4);
      if (narrower) std::memcpy(row + static_cast<size_t>(width) * 4, scaled + static_cast<size_t>(width - 1) * 4, 4);
    }
    return true;
  }
  uint8_t* dst[4] = {at, nullptr, nullptr, nullptr};
  int dstStride[4] = {out.stride, 0, 0, 0};
  return sws_scale(m_sws, src->data, src->linesize, 0, src->height, dst, dstStride) > 0;
}

}  // namespace kxplay
