// Built with -O3 (kxplay/CMakeLists.txt): the row loop is vectorised.
#include "kxplay/Halve.h"

#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace kxplay {
namespace {

// The width and height are those of the output, so the source must hold twice as many rows and
// columns. Adding 2 before the shift rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, not 1.
void HalvePlane(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* __restrict a = src + static_cast<ptrdiff_t>(2 * y) * srcStride;
    const uint8_t* __restrict b = a + srcStride;
    uint8_t* __restrict out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    for (int x = 0; x < width; ++x)
      out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
  }
}

}  // namespace

Halver::~Halver() { av_frame_free(&m_half); }

const AVFrame* Halver::Halve(const AVFrame& frame) {
  const auto format = static_cast<AVPixelFormat>(frame.format);
  if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) return nullptr;
  // Chroma planes are already half size and are halved again, so each side must divide by 4:
  // 1920x1080 gives 960x540 luma and 480x270 chroma.
  if (frame.width < 4 || frame.height < 4 || frame.width % 4 || frame.height % 4) return nullptr;
  const int w = frame.width / 2, h = frame.height / 2;
  if (!m_half || m_half->width != w || m_half->height != h || m_half->format != frame.format) {
    av_frame_free(&m_half);
    m_half = av_frame_alloc();
    if (!m_half) return nullptr;
    // av_frame_get_buffer sizes the planes from these three fields, so they are set first.
    m_half->width = w;
    m_half->height = h;
    m_half->format = frame.format;
    if (av_frame_get_buffer(m_half, 32) < 0) {
      // This also nulls m_half; otherwise the next picture of this size would match the check
      // above and be written to a frame without planes.
      av_frame_free(&m_half);
      return nullptr;
    }
  }
  HalvePlane(frame.data[0], frame.linesize[0], m_half->data[0], m_half->linesize[0], w, h);
  for (int p = 1; p < 3; ++p)
    HalvePlane(frame.data[p], frame.linesize[p], m_half->data[p], m_half->linesize[p], w / 2, h / 2);
  return m_half;
}

}  // namespace kxplay
