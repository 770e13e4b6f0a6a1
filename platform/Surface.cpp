/*
 * Holds the pixels of windows and counts their changes. WindowPixels gives locked access to a
 * window's own surface, while WindowPicture owns a separate surface that can be filled apart from
 * the window and then exchanged with it by Present. Either way a change raises the window's count
 * and the display-wide count and notes the damage. Surfaces are made on demand at the window's
 * current size.
 */
#include "platform/Surface.h"

#include <cairo.h>

#include <utility>

#include "platform/AlignedImage.h"
#include "platform/Bitmap.h"
#include "platform/DefWindowProc.h"
#include "platform/WindowRecord.h"

namespace {
std::atomic<std::uint64_t> g_displayChanges{0};
}

window_detail::WindowRec::~WindowRec() {
  if (surface) cairo_surface_destroy(surface);
}

LRESULT window_detail::WindowRec::Call(UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(handle, msg, wParam, lParam) : DefWindowProcW(handle, msg, wParam, lParam);
}

// A surface of another size is dropped with its contents, and the new one is not painted here. A
// window without area gets null. The record keeps ownership of the result.
cairo_surface_t* window_detail::EnsureSurface(WindowRec& rec) {
  const int w = RectWidth(rec.rect), h = RectHeight(rec.rect);
  if (rec.surface &&
      (cairo_image_surface_get_width(rec.surface) != w || cairo_image_surface_get_height(rec.surface) != h)) {
    cairo_surface_destroy(rec.surface);
    rec.surface = nullptr;
  }
  if (!rec.surface && w > 0 && h > 0) { rec.surface = CreateAlignedImage(CAIRO_FORMAT_RGB24, w, h); }
  return rec.surface;
}

// The lock is taken before the record is looked up and held for the object's lifetime. Without a
// lock, a record or a surface, m_surface is not set here.
WindowPixels::WindowPixels(HWND hwnd) : m_hwnd(hwnd), m_lock(hwnd) {
  if (!m_lock) return;
  auto rec = window_detail::Find(hwnd);
  if (!rec) return;
  m_surface = window_detail::EnsureSurface(*rec);
  // Lets cairo finish pending drawing before the pixels are touched directly.
  if (m_surface) cairo_surface_flush(m_surface);
}

WindowPixels::~WindowPixels() {
  if (!m_surface) return;
  // Tells cairo the pixels may have been altered without it, so it does not rely on older cached
  // contents.
  cairo_surface_mark_dirty(m_surface);
  if (m_changed) {
    // Counted while still held, so a reader that sees the count sees the pixels.
    if (auto rec = window_detail::Find(m_hwnd)) {
      ++rec->changes;
      window_detail::NoteDamage(*rec);
    }
    ++g_displayChanges;
  }
}

int WindowPixels::Width() const { return m_surface ? cairo_image_surface_get_width(m_surface) : 0; }
int WindowPixels::Height() const { return m_surface ? cairo_image_surface_get_height(m_surface) : 0; }
int WindowPixels::Stride() const { return m_surface ? cairo_image_surface_get_stride(m_surface) : 0; }
std::uint8_t* WindowPixels::Data() { return m_surface ? cairo_image_surface_get_data(m_surface) : nullptr; }
cairo_surface_t* WindowPixels::Surface() { return m_surface; }

WindowPicture::~WindowPicture() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

// A picture of the right size is kept with its contents; otherwise it is replaced. A width or
// height of zero or less leaves no surface and answers false.
bool WindowPicture::Ensure(int width, int height) {
  if (m_surface && Width() == width && Height() == height) return true;
  if (m_surface) cairo_surface_destroy(m_surface);
  m_surface = width > 0 && height > 0 ? CreateAlignedImage(CAIRO_FORMAT_RGB24, width, height) : nullptr;
  return m_surface != nullptr;
}

int WindowPicture::Width() const { return m_surface ? cairo_image_surface_get_width(m_surface) : 0; }
int WindowPicture::Height() const { return m_surface ? cairo_image_surface_get_height(m_surface) : 0; }
int WindowPicture::Stride() const { return m_surface ? cairo_image_surface_get_stride(m_surface) : 0; }
std::uint8_t* WindowPicture::Data() { return m_surface ? cairo_image_surface_get_data(m_surface) : nullptr; }

bool WindowPicture::Present(HWND hwnd) {
  if (!m_surface) return false;
  auto rec = window_detail::Find(hwnd);
  if (!rec) return false;
  // Written behind cairo's back: it is told before anyone draws on it.
  cairo_surface_mark_dirty(m_surface);
  {
    // Held only for the comparison and the exchange, so the window is blocked briefly whatever the
    // picture's size.
    std::lock_guard lock(rec->surfaceMu);
    // The rectangle changes under both locks: this one is enough to read it.
    if (RectWidth(rec->rect) != Width() || RectHeight(rec->rect) != Height()) return false;
    // Only pointers change hands, no pixels. The picture then holds the window's former surface,
    // which may be null or of another size, so call Ensure before writing the next frame.
    std::swap(rec->surface, m_surface);
  }
  // What comes back (none for a window never painted) is only written over.
  if (m_surface) cairo_surface_flush(m_surface);
  // Counted after the exchange, so whoever sees the new count finds the new pixels in place.
  MarkWindowChanged(hwnd);
  return true;
}

// The display count rises even when the window is no longer found.
void MarkWindowChanged(HWND hwnd) {
  if (auto rec = window_detail::Find(hwnd)) {
    ++rec->changes;
    window_detail::NoteDamage(*rec);
  }
  ++g_displayChanges;
}

// Zero means either no change yet or no such window.
std::uint64_t WindowChangeCount(HWND hwnd) {
  auto rec = window_detail::Find(hwnd);
  return rec ? rec->changes.load() : 0;
}

std::uint64_t DisplayChangeCount() { return g_displayChanges.load(); }

void SetWindowBackground(HWND hwnd, COLORREF color) {
  if (auto rec = window_detail::Find(hwnd)) rec->background = color;
}

BOOL CopyToWindow(HWND hwnd, HBITMAP bitmap) {
  BitmapPixels src(bitmap);
  if (!src) return FALSE;
  WindowPixels dst(hwnd);
  if (!dst) return FALSE;
  cairo_t* cr = cairo_create(dst.Surface());
  // Stretches the bitmap over the whole window: 320 pixels across 640 give a factor of 2. The
  // scale must be set before the source, which takes on the transformation in force at that
  // moment.
  cairo_scale(cr, static_cast<double>(dst.Width()) / src.Width(), static_cast<double>(dst.Height()) / src.Height());
  cairo_set_source_surface(cr, src.Surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no fading at the edges
  // Replaces the window's pixels instead of blending with them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  // The context ends before dst is destroyed, so drawing is over when the surface is marked and
  // the lock released.
  cairo_destroy(cr);
  return TRUE;
}
