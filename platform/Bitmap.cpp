/*
 * Creates 32-bit bitmaps as handles in the GDI object table and opens their pixels for direct
 * access. BitmapPixels looks the handle up once, and its constructor and destructor bracket the
 * access with cairo's flush and dirty mark.
 */
#include "platform/Bitmap.h"

#include <cairo.h>

#include "platform/AlignedImage.h"

HBITMAP CreateBitmap32(int width, int height) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  cairo_surface_t* s = CreateAlignedImage(CAIRO_FORMAT_ARGB32, width, height);
  if (!s) return nullptr;
  return gdi_detail::Add(std::make_shared<gdi_detail::Bitmap>(s));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) { return CreateBitmap32(width, height); }

BOOL GetBitmapSize(HBITMAP bitmap, SIZE* size) {
  BitmapPixels px(bitmap);
  if (!px || !size) return FALSE;
  *size = SIZE{px.Width(), px.Height()};
  return TRUE;
}

BitmapPixels::BitmapPixels(HBITMAP bitmap) {
  gdi_detail::Object o;
  // A handle of another kind leaves m_bitmap null, and the accessors then answer 0 or null. The
  // shared pointer keeps the bitmap alive while this object exists.
  if (gdi_detail::Get(bitmap, &o) && std::holds_alternative<std::shared_ptr<gdi_detail::Bitmap>>(o))
    m_bitmap = std::get<std::shared_ptr<gdi_detail::Bitmap>>(o);
  if (m_bitmap) cairo_surface_flush(m_bitmap->surface);
}

BitmapPixels::~BitmapPixels() {
  // Tells cairo that the pixels may have changed outside its own drawing.
  if (m_bitmap) cairo_surface_mark_dirty(m_bitmap->surface);
}

int BitmapPixels::Width() const { return m_bitmap ? cairo_image_surface_get_width(m_bitmap->surface) : 0; }
int BitmapPixels::Height() const { return m_bitmap ? cairo_image_surface_get_height(m_bitmap->surface) : 0; }
int BitmapPixels::Stride() const { return m_bitmap ? cairo_image_surface_get_stride(m_bitmap->surface) : 0; }
std::uint8_t* BitmapPixels::Data() { return m_bitmap ? cairo_image_surface_get_data(m_bitmap->surface) : nullptr; }
cairo_surface_t* BitmapPixels::Surface() { return m_bitmap ? m_bitmap->surface : nullptr; }

std::uint32_t BitmapPixels::At(int x, int y) const {
  if (!m_bitmap || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  // Stride counts bytes and may include padding: with a stride of 128, pixel (2, 1) starts at 128
  // + 8 = 136.
  const auto* row = cairo_image_surface_get_data(m_bitmap->surface) + y * Stride();
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}
