/*
 * Builds a cairo image on zeroed memory obtained here, with both the first row and the stride on
 * 64-byte boundaries, and ties that memory's release to the surface.
 */
#include "platform/AlignedImage.h"

#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kRowAlignment = 64;
const cairo_user_data_key_t kPixelsKey{};
}  // namespace

cairo_surface_t* CreateAlignedImage(cairo_format_t format, int width, int height) {
  const int minimum = cairo_format_stride_for_width(format, width);
  // The upper limit leaves room to round the stride up within an int.
  if (width <= 0 || height <= 0 || minimum <= 0 || minimum > (1 << 30) - kRowAlignment) return nullptr;
  // 17 pixels of 4 bytes need 68, which becomes 128.
  const int stride = (minimum + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  // calloc, not an aligned allocation cleared by hand: large blocks come
  // as fresh zero pages, touched only where they are drawn.
  void* block = std::calloc(1, bytes + kRowAlignment);
  if (!block) return nullptr;
  const auto at = (reinterpret_cast<std::uintptr_t>(block) + kRowAlignment - 1) & ~std::uintptr_t{kRowAlignment - 1};
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(at), format, width, height, stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(s, &kPixelsKey, block, &std::free) != CAIRO_STATUS_SUCCESS) {
    // A block that was never attached is not freed by the destroy.
    cairo_surface_destroy(s);
    std::free(block);
    return nullptr;
  }
  return s;
}
