// A picture at half its width and height, each pixel the mean of four: for
// a pane of half the picture or less, libswscale then filters a quarter of
// the pixels, and at exactly half it only converts the colours.
#pragma once

struct AVFrame;

namespace kxplay {

class Halver {
 public:
  Halver() = default;
  ~Halver();
  Halver(const Halver&) = delete;
  Halver& operator=(const Halver&) = delete;
  // The half picture, valid until the next call; null when the picture is
  // not planar 4:2:0 with sides that are multiples of 4.
  const AVFrame* Halve(const AVFrame& frame);

 private:
  AVFrame* m_half = nullptr;
};

}  // namespace kxplay
