// Draws a decoded picture straight into 32-bit pixels (a window's surface
// or the player's own image) with libswscale: into the given rectangle,
// black around it. The pixels are rows of 0xAARRGGBB words (alpha 0xFF).
#pragma once
#include <cstdint>
#include <vector>
#include "kxplay/Halve.h"
#include "kxplay/Proportion.h"

struct AVFrame;
struct SwsContext;

namespace kxplay {

// Rows of 32-bit pixels somebody else owns.
struct PixelRows {
  uint8_t* data = nullptr;
  int stride = 0;  // bytes per row
  int width = 0;
  int height = 0;
};

class Scaler {
 public:
  Scaler() = default;
  ~Scaler();
  Scaler(const Scaler&) = delete;
  Scaler& operator=(const Scaler&) = delete;
  // Writes only inside `out`. False when the picture cannot be scaled.
  bool Draw(const AVFrame& frame, const PictureRect& rect, PixelRows out);

 private:
  SwsContext* m_sws = nullptr;  // reused while sizes and formats stay
  Halver m_halver;
  std::vector<uint8_t> m_rows;  // for conversions that would overrun the rectangle
};

// Fills a rectangle of the rows with one colour (0xAARRGGBB).
void FillRows(PixelRows out, const PictureRect& rect, uint32_t colour);
// A plain field of one grey, for a masked picture.
void FillMasked(PixelRows out);

}  // namespace kxplay
