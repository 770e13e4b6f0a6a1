// Memory bitmaps: 32-bit premultiplied ARGB pixels (cairo ARGB32) behind an
// HBITMAP, drawn on by selecting them into a memory DC (CreateCompatibleDC)
// or through CreateSurfaceDC, and copied with BitBlt and StretchBlt.
// Pictures load into bitmaps and bitmaps save as PNG (platform/Picture.h).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/GdiObjects.h"

// A blank (transparent black) bitmap; null for a size that is not positive
// or too large to hold.
HBITMAP CreateBitmap32(int width, int height);
// As CreateBitmap32: every DC here draws in 32 bits.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
BOOL GetBitmapSize(HBITMAP bitmap, SIZE* size);

// Direct access to a bitmap's pixels for this object's life. A bitmap has no
// lock of its own: whoever made it decides which thread draws on it.
class BitmapPixels {
 public:
  explicit BitmapPixels(HBITMAP bitmap);
  ~BitmapPixels();
  BitmapPixels(const BitmapPixels&) = delete;
  BitmapPixels& operator=(const BitmapPixels&) = delete;

  explicit operator bool() const { return m_bitmap != nullptr; }
  int Width() const;
  int Height() const;
  int Stride() const;
  std::uint8_t* Data();  // rows of premultiplied 0xAARRGGBB words, native order
  cairo_surface_t* Surface();
  // The pixel as 0xAARRGGBB (premultiplied).
  std::uint32_t At(int x, int y) const;

 private:
  std::shared_ptr<gdi_detail::Bitmap> m_bitmap;
};
