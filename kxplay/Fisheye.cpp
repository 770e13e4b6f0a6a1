/*
 * Unwraps the round picture by working backwards: for each output pixel, SourceOf gives an angle
 * and a radius, and Remap copies the nearest source pixel found there. SetMode and Control change
 * the view under m_mutex, and Dewarp takes one copy of it through Current, so luma and chroma of a
 * frame share the same view even if a control arrives meanwhile. The lock is not held while pixels
 * are copied. The output frame is kept between calls and made anew only when the picture's size or
 * format changes.
 */
#include "kxplay/Fisheye.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdk/LeBytes.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace kxplay {

namespace {

constexpr size_t kRequestSize = 288;
constexpr double kPi = 3.14159265358979323846;

// The bits go through an integer and memcpy, as reading the request through a float pointer would
// break the aliasing and alignment rules.
float FloatAt(const void* r, size_t offset) {
  const std::uint32_t bits = le::U32(r, kRequestSize, offset);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Where output pixel (x, y) of a w x h picture comes from, as a point of the
// source in fractions of the lens radius around its centre.
struct Source {
  double angle, radius;  // radians, 0 .. 1
};

// Angle 0 points to the top of the source and grows clockwise, as Remap's sine and cosine apply
// it. Positions are used only as fractions of w and h, so planes of different sizes map alike.
Source SourceOf(const Fisheye::View& v, double x, double y, double w, double h) {
  const double pan = v.pan * kPi / 180;
  const double depth = 1.0 / v.zoom;
  // The top of a view lies farthest from the centre. With tilt 0.2 and zoom 2, depth is 0.5 and
  // the radius runs from 0.2 + 0.5 * 0.8 = 0.6 at the top to 0.2 at the bottom.
  auto band = [&](double fy, double inner) { return std::min(1.0, inner + depth * (1 - fy) * (1 - inner)); };
  switch (v.mode) {
    case 1:
      return {pan + 2 * kPi * x / w, 1 - y / h};
    case 2:
      return {pan + (x / w - 0.5) * kPi / 2, band(y / h, v.tilt)};
    default: {
      // Each cell is centred a quarter turn after the one before, in the order row * 2 + col,
      // which is also how Control numbers the selected view. At x = 48.5, y = 16.5 of 64 x 64, col
      // is 1, row is 0 and fx is about 0.516, giving pan plus 91.4 degrees.
      const int col = x * 2 >= w ? 1 : 0, row = y * 2 >= h ? 1 : 0;
      const double fx = (x - col * w / 2) / (w / 2), fy = (y - row * h / 2) / (h / 2);
      return {pan + (row * 2 + col) * kPi / 2 + (fx - 0.5) * kPi / 2, band(fy, v.tilt)};
    }
  }
}

void Remap(const std::uint8_t* src, int srcStride, std::uint8_t* dst, int dstStride, int w, int h,
           const Fisheye::View& v) {
  const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Source s = SourceOf(v, x + 0.5, y + 0.5, w, h);
      // The clamp is needed at the rim, where centre plus radius can reach w or h, one past the
      // last pixel.
      const int sx = std::clamp(static_cast<int>(cx + std::sin(s.angle) * s.radius * r), 0, w - 1);
      const int sy = std::clamp(static_cast<int>(cy - std::cos(s.angle) * s.radius * r), 0, h - 1);
      dst[static_cast<long>(y) * dstStride + x] = src[static_cast<long>(sy) * srcStride + sx];
    }
}

}  // namespace

Fisheye::~Fisheye() { av_frame_free(&m_out); }

bool Fisheye::SetMode(int mode) {
  if (mode < 0 || mode > 3) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_view.mode = mode;
  return true;
}

Fisheye::View Fisheye::Current() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_view;
}

bool Fisheye::Control(void* request) {
  if (!request) return false;
  const int kind = le::I32(request, kRequestSize, 4);
  const int action = le::I32(request, kRequestSize, 16);
  std::lock_guard<std::mutex> lock(m_mutex);
  View& v = m_view;
  switch (kind) {
    case 0: {
      // PTZ. A stop: nothing moves on its own here.
      if (le::U8(request, kRequestSize, 28)) return true;
      // The same step is degrees for pan and hundredths for tilt: a speed of 10 turns by 10
      // degrees or shifts the band by 0.1.
      const double step = std::clamp<double>(FloatAt(request, 20), 1, 100);
      if (action == 2) v.pan -= step;
      else if (action == 3) v.pan += step;
      else if (action == 0) v.tilt = std::min(0.5, v.tilt + step / 100);
      else if (action == 1) v.tilt = std::max(0.0, v.tilt - step / 100);
      else if (action == 8) v.zoom = std::min(4.0, v.zoom * 1.25);
      else if (action == 9) v.zoom = std::max(1.0, v.zoom / 1.25);
      // fmod keeps the sign, so pan stays between -360 and 360 and may be negative, which the sine
      // and cosine accept.
      v.pan = std::fmod(v.pan, 360.0);
      return true;
    }
    case 1: {  // mouse
      const float fx = FloatAt(request, 20), fy = FloatAt(request, 24);
      if (action == 2 && v.mode == 3 && fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1)
        v.selected = (fy >= 0.5f ? 2 : 0) + (fx >= 0.5f ? 1 : 0);
      if (action == 1) {
        const float delta = FloatAt(request, 28);
        v.zoom = std::clamp(delta > 0 ? v.zoom * 1.25 : delta < 0 ? v.zoom / 1.25 : v.zoom, 1.0, 4.0);
      }
      return true;
    }
    case 2:
      // The answer is written into the caller's own request, so that buffer must be writable.
      le::PutI32(request, kRequestSize, 284, v.selected);
      return true;
    default:
      return false;
  }
}

const AVFrame* Fisheye::Dewarp(const AVFrame& picture) {
  const View v = Current();
  const auto format = static_cast<AVPixelFormat>(picture.format);
  if (v.mode == 0 || (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P)) return nullptr;
  if (picture.width < 2 || picture.height < 2) return nullptr;
  // A failed allocation below leaves m_out null, so the next call tries again.
  if (!m_out || m_out->width != picture.width || m_out->height != picture.height || m_out->format != picture.format) {
    av_frame_free(&m_out);
    m_out = av_frame_alloc();
    if (!m_out) return nullptr;
    m_out->width = picture.width;
    m_out->height = picture.height;
    m_out->format = picture.format;
    if (av_frame_get_buffer(m_out, 0) < 0) {
      av_frame_free(&m_out);
      return nullptr;
    }
  }
  Remap(picture.data[0], picture.linesize[0], m_out->data[0], m_out->linesize[0], picture.width, picture.height, v);
  // The chroma planes have half the width and height, and the same view puts their colours over
  // the matching luma.
  for (int p = 1; p < 3; ++p)
    Remap(picture.data[p], picture.linesize[p], m_out->data[p], m_out->linesize[p], picture.width / 2,
          picture.height / 2, v);
  return m_out;
}

}  // namespace kxplay
