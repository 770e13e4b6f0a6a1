/*
 * Copies pixels between device contexts. StretchBlt first takes the source rectangle into a
 * temporary surface with SourceCopy, then paints it, scaled, through the target's Draw; BitBlt is
 * the same with equal sizes. Working in two steps also lets a window be copied onto itself, as its
 * surface lock could not be taken twice.
 */
#include "platform/DcBlit.h"

#include "platform/DcRecord.h"

using gdi_detail::Dc;

namespace {

// The source rectangle as a surface of its own: a window source is copied
// out under its lock first, so that no two surface locks are ever held.
cairo_surface_t* SourceCopy(Dc& src, int x, int y, int w, int h) {
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  bool drawn = gdi_detail::DrawPixels(src, [&](cairo_surface_t* s, RECT) {
    cairo_t* cr = cairo_create(copy);
    // The shift puts source pixel (x, y) at (0, 0); parts outside the source stay transparent.
    cairo_set_source_surface(cr, s, -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
  });
  if (!drawn) {
    cairo_surface_destroy(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth, int srcHeight,
                DWORD rop) {
  Dc* d = gdi_detail::FindDc(dst);
  Dc* s = gdi_detail::FindDc(src);
  if (!d || !s || rop != SRCCOPY || width == 0 || height == 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
  cairo_surface_t* pixels = SourceCopy(*s, srcX, srcY, srcWidth, srcHeight);
  if (!pixels) return FALSE;
  const bool smooth = d->state.stretchMode == HALFTONE;
  bool drawn = gdi_detail::Draw(*d, [&](cairo_t* cr) {
    // A negative width or height mirrors the picture: x = 100 with width -50 fills 50 to 100, with
    // the picture's left edge at 100.
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / srcWidth, static_cast<double>(height) / srcHeight);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // Repeats the edge pixels, so smooth scaling does not blend the border with transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
  });
  cairo_surface_destroy(pixels);
  return drawn ? TRUE : FALSE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return StretchBlt(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}
