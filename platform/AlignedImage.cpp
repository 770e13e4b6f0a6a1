#include "platform/AlignedImage.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kRowAlignment = 64;
const cairo_user_data_key_t kPixelsKey{};
}  // namespace

cairo_surface_t* CreateAlignedImage(cairo_format_t format, int width, int height) {
  const int minimum = cairo_format_stride_for_width(format, width);
  if (width <= 0 || height <= 0 || minimum <= 0 || minimum > (1 << 30) - kRowAlignment) return nullptr;
  const int stride = (minimum + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  auto* pixels = static_cast<unsigned char*>(std::aligned_alloc(kRowAlignment, bytes));
  if (!pixels) return nullptr;
  std::memset(pixels, 0, bytes);
  cairo_surface_t* s = cairo_image_surface_create_for_data(pixels, format, width, height, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kPixelsKey, pixels, &std::free) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    std::free(pixels);
    return nullptr;
  }
  return s;
}
