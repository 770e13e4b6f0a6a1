// Images with 64-byte rows: any width gives rows a scaler can write with
// its vector code, cairo draws on them as on its own, and sizes cairo
// refuses give nothing. Window surfaces, which players scale into, are such
// images at every size they take.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>

#include "platform/AlignedImage.h"
#include "platform/Drawing.h"
#include "platform/Window.h"

namespace {

bool RowsAligned(cairo_surface_t* s) {
  return cairo_image_surface_get_stride(s) % 64 == 0 &&
         reinterpret_cast<std::uintptr_t>(cairo_image_surface_get_data(s)) % 64 == 0;
}

TEST(AlignedImage, AnyWidthHasAlignedClearRowsThatCairoDrawsOn) {
  for (cairo_format_t format : {CAIRO_FORMAT_RGB24, CAIRO_FORMAT_ARGB32})
    for (int width : {1, 3, 15, 16, 17, 955, 1910, 1920}) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", width " << width);
      cairo_surface_t* s = CreateAlignedImage(format, width, 5);
      ASSERT_NE(s, nullptr);
      EXPECT_TRUE(RowsAligned(s));
      EXPECT_GE(cairo_image_surface_get_stride(s), width * 4);
      cairo_surface_flush(s);
      const std::uint8_t* data = cairo_image_surface_get_data(s);
      bool clear = true;
      for (int i = 0; i < cairo_image_surface_get_stride(s) * 5; ++i) clear = clear && data[i] == 0;
      EXPECT_TRUE(clear);
      cairo_t* cr = cairo_create(s);
      cairo_set_source_rgb(cr, 0, 0, 1);
      cairo_rectangle(cr, width - 1, 4, 1, 1);
      cairo_fill(cr);
      cairo_destroy(cr);
      cairo_surface_flush(s);
      const auto* last = reinterpret_cast<const std::uint32_t*>(data + 4 * cairo_image_surface_get_stride(s));
      EXPECT_EQ(last[width - 1] & 0xFFFFFFu, 0x0000FFu);
      EXPECT_EQ(last[-cairo_image_surface_get_stride(s) / 4 + width - 1], 0u);  // the row above
      cairo_surface_destroy(s);
    }
}

TEST(AlignedImage, RefusedSizesGiveNothing) {
  for (auto [width, height] : {std::pair{0, 4}, {4, 0}, {-1, 4}, {4, -1}, {1 << 29, 1}})
    EXPECT_EQ(CreateAlignedImage(CAIRO_FORMAT_ARGB32, width, height), nullptr) << width << " x " << height;
}

TEST(AlignedImage, WindowSurfacesKeepAlignedRowsWhenResized) {
  WindowParams p;
  p.rect = {0, 0, 1910, 1070};
  HWND w = CreatePlatformWindow(p, nullptr);
  for (auto [width, height] : {std::pair{1910, 1070}, {477, 267}, {3, 2}}) {
    MoveWindow(w, 0, 0, width, height, FALSE);
    WindowPixels px(w);
    ASSERT_TRUE(px);
    EXPECT_EQ(px.Width(), width);
    EXPECT_EQ(px.Stride() % 64, 0) << width;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(px.Data()) % 64, 0u) << width;
  }
  DestroyWindow(w);
}

}  // namespace
