// Overlays: replayed over a picture, a recorded drawing gives what drawing
// straight on that picture gives (within rounding where it blends), leaves
// what it did not draw on alone, and keeps off a picture of another size.
#include <gtest/gtest.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/Overlay.h"

namespace {

constexpr int kW = 64, kH = 40;

// A picture of colours that change across and down: every channel differs
// from black and white, so a lost blend shows.
cairo_surface_t* Picture() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Both ramps stay within a byte: red runs from 40 to 229 (40 + 3 * 63), green from 30 to 186 (30
  // + 4 * 39). Blue stays at 90.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
          0xFF000000u | static_cast<std::uint32_t>(40 + 3 * x) << 16 | static_cast<std::uint32_t>(30 + 4 * y) << 8 | 90;
  cairo_surface_mark_dirty(s);
  return s;
}

// The largest difference of any channel of any pixel.
int Difference(cairo_surface_t* a, cairo_surface_t* b) {
  // Cairo may still hold drawing back, so both surfaces are flushed before their bytes are read.
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int most = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto* pa = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a) + x * 4;
      const auto* pb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b) + x * 4;
      // Compares the three colour bytes and leaves out the fourth, alpha.
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(pa[c] - pb[c]));
    }
  return most;
}

// Runs `draw` with a solid pen and no fill, so that a Rectangle touches only its outline and the
// inside tests untouched pixels. The old pen goes back before DeleteObject, because a pen must not
// be deleted while a DC has it selected.
void WithPen(HDC dc, int width, COLORREF colour, const std::function<void()>& draw) {
  HPEN pen = CreatePen(PS_SOLID, width, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  draw();
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Each case draws once straight on a picture and twice inside RecordOverlay, then replays the
// record on a fresh copy of the same picture. The two results may differ per channel by `within`:
// 0 where pixels are simply replaced, 2 where they blend.
TEST(Overlay, ReplayedGivesWhatDrawingOnThePictureGives) {
  const struct {
    const char* name;
    std::function<void(HDC)> draw;
    int within;  // blends round
  } cases[] = {
      {"1-pixel outline", [](HDC dc) { WithPen(dc, 1, RGB(255, 255, 0), [&] { Rectangle(dc, 5, 5, 40, 30); }); }, 0},
      {"2-pixel polyline",
       [](HDC dc) {
         const POINT points[] = {{2, 2}, {60, 10}, {30, 38}};
         WithPen(dc, 2, RGB(0, 255, 0), [&] { Polyline(dc, points, 3); });
       },
       0},
      {"filled ellipse", [](HDC dc) { Ellipse(dc, 10, 4, 50, 36); }, 0},
      {"half-clear fill",
       [](HDC dc) {
         const RECT r{8, 8, 56, 32};
         FillRectAlpha(dc, &r, RGB(255, 0, 0), 128);
       },
       2},
      {"antialiased text",
       [](HDC dc) {
         // Transparent mode leaves the picture visible between and inside the letters, so their
         // soft edges must blend with it.
         SetBkMode(dc, TRANSPARENT);
         SetTextColor(dc, RGB(255, 0, 0));
         TextOutW(dc, 3, 3, u"Gate 12", 7);
       },
       2},
      {"text on its background",
       [](HDC dc) {
         // Opaque mode fills the text's background first, so the letters' edges blend with that
         // colour and not with the picture.
         SetBkMode(dc, OPAQUE);
         SetBkColor(dc, RGB(0, 0, 128));
         TextOutW(dc, 3, 20, u"A-B", 3);
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cairo_surface_t* straight = Picture();
    HDC dc = CreateSurfaceDC(straight);
    c.draw(dc);
    DeleteDC(dc);
    const std::shared_ptr<const Overlay> overlay = RecordOverlay(kW, kH, c.draw);
    // An empty overlay would replay without complaint, so it is ruled out before the comparison.
    ASSERT_FALSE(overlay->Empty());
    cairo_surface_t* replayed = Picture();
    cairo_surface_t* untouched = Picture();
    // Without this a drawing that changed nothing would pass the comparison below.
    EXPECT_GT(Difference(straight, untouched), 0) << "the drawing shows";
    ASSERT_TRUE(ReplayOverlay(*overlay, cairo_image_surface_get_data(replayed),
                              cairo_image_surface_get_stride(replayed), kW, kH));
    // ReplayOverlay wrote to the memory directly, so cairo has to be told that its surface
    // changed.
    cairo_surface_mark_dirty(replayed);
    EXPECT_LE(Difference(straight, replayed), c.within);
    for (cairo_surface_t* s : {straight, replayed, untouched}) cairo_surface_destroy(s);
  }
}

TEST(Overlay, NothingDrawnIsEmptyAndAnotherSizeIsLeftAlone) {
  EXPECT_TRUE(RecordOverlay(kW, kH, [](HDC) {})->Empty());
  // The ellipse would leave marks on a real size; a width of 0 returns before anything is drawn.
  EXPECT_TRUE(RecordOverlay(0, kH, [](HDC dc) { Ellipse(dc, 0, 0, 9, 9); })->Empty());
  // Recorded at half the width, this overlay has runs to replay, so only the size check can keep
  // the picture unchanged.
  const auto overlay = RecordOverlay(kW / 2, kH, [](HDC dc) { Ellipse(dc, 0, 0, 9, 9); });
  cairo_surface_t* picture = Picture();
  cairo_surface_t* before = Picture();
  EXPECT_FALSE(
      ReplayOverlay(*overlay, cairo_image_surface_get_data(picture), cairo_image_surface_get_stride(picture), kW, kH));
  EXPECT_EQ(0, Difference(picture, before));
  cairo_surface_destroy(picture);
  cairo_surface_destroy(before);
}

}  // namespace
