// Scaling into pixels someone else owns: nothing outside the rectangle
// changes, whatever the sizes (the converters work in blocks of pixels).
#include "kxplay/Scaler.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

AVFrame* GreyPicture(int width, int height) {
  AVFrame* f = av_frame_alloc();
  f->width = width;
  f->height = height;
  f->format = AV_PIX_FMT_YUV420P;
  EXPECT_EQ(0, av_frame_get_buffer(f, 32));
  for (int p = 0; p < 3; ++p) {
    const int h = p ? (height + 1) / 2 : height;
    for (int y = 0; y < h; ++y) std::fill_n(f->data[p] + y * f->linesize[p], f->linesize[p], p ? 128 : 180);
  }
  return f;
}

TEST(Scaler, WritesOnlyInsideItsRectangle) {
  struct Case {
    int pictureW, pictureH;  // decoded
    int x, y, w, h;          // where it goes
  } cases[] = {
      {160, 120, 3, 2, 160, 120},  // own size, width a multiple of 16
      {150, 100, 5, 1, 150, 100},  // own size, width no multiple of 16
      {704, 576, 0, 0, 352, 288},  // exactly half: halved, then only converted
      {704, 576, 7, 3, 333, 250},  // less than half: halved, then filtered
      {352, 288, 1, 1, 301, 277},  // shrinking
      {96, 64, 2, 2, 171, 113},    // growing
      {100, 60, 0, 0, 50, 30},     // half of sides that are no multiple of 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pictureW << "x" << c.pictureH << " -> " << c.w << "x" << c.h);
    AVFrame* picture = GreyPicture(c.pictureW, c.pictureH);
    // The target: the rectangle with a guard band of 40 pixels to the right
    // and 8 rows below, the last of them the end of the buffer.
    const int width = c.x + c.w + 40, height = c.y + c.h + 8;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x12345678u);
    kxplay::PixelRows rows{reinterpret_cast<uint8_t*>(pixels.data()), width * 4, c.x + c.w, c.y + c.h};
    kxplay::Scaler scaler;
    ASSERT_TRUE(scaler.Draw(*picture, {c.x, c.y, c.w, c.h}, rows));
    int wrong = 0;
    for (int y = 0; y < height && !wrong; ++y)
      for (int x = 0; x < width && !wrong; ++x) {
        const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        const bool bar = !inside && x < c.x + c.w && y < c.y + c.h;
        if (inside) {
          const uint32_t g = (p >> 8) & 0xFF;
          EXPECT_TRUE(g > 150 && g < 210 && (p >> 24) == 0xFF) << x << "," << y << " " << std::hex << p;
          wrong += !(g > 150 && g < 210 && (p >> 24) == 0xFF);
        } else if (bar) {
          EXPECT_EQ(0xFF000000u, p) << x << "," << y;
          wrong += p != 0xFF000000u;
        } else {
          EXPECT_EQ(0x12345678u, p) << "written past the rows at " << x << "," << y;
          wrong += p != 0x12345678u;
        }
      }
    av_frame_free(&picture);
  }
}

// Odd widths are scaled one column narrower with the last column repeated:
// the picture still spans the whole rectangle, its edges where they were.
TEST(Scaler, OddWidthsKeepBothEdgesOfThePicture) {
  AVFrame* picture = GreyPicture(352, 288);
  for (int y = 0; y < 288; ++y) std::fill_n(picture->data[0] + y * picture->linesize[0], 176, 40);  // dark left half
  for (int w : {237, 236, 175}) {
    SCOPED_TRACE(w);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * 129, 0);
    kxplay::PixelRows rows{reinterpret_cast<uint8_t*>(pixels.data()), w * 4, w, 129};
    kxplay::Scaler scaler;
    ASSERT_TRUE(scaler.Draw(*picture, {0, 0, w, 129}, rows));
    auto green = [&](int x) { return static_cast<int>(pixels[static_cast<size_t>(64) * w + x] >> 8 & 0xFF); };
    EXPECT_LT(green(0), 80);
    EXPECT_LT(green(w / 2 - 3), 80);
    EXPECT_GT(green(w / 2 + 3), 150);
    EXPECT_GT(green(w - 1), 150);
  }
  av_frame_free(&picture);
}

TEST(Scaler, RefusesARectangleOutsideItsRows) {
  AVFrame* picture = GreyPicture(64, 48);
  std::vector<uint32_t> pixels(32 * 32);
  kxplay::PixelRows rows{reinterpret_cast<uint8_t*>(pixels.data()), 32 * 4, 32, 32};
  kxplay::Scaler scaler;
  EXPECT_FALSE(scaler.Draw(*picture, {10, 0, 32, 32}, rows));
  EXPECT_FALSE(scaler.Draw(*picture, {0, 0, 0, 32}, rows));
  EXPECT_TRUE(scaler.Draw(*picture, {0, 0, 32, 32}, rows));
  av_frame_free(&picture);
}

}  // namespace
