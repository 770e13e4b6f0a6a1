/*
 * Paints each visible window's composed image onto one screen-sized cairo surface and writes the
 * result as a PNG. Windows later in the list cover earlier ones.
 */
#include "platform/ComposeScreen.h"

#include <cairo.h>

#include <vector>

#include "platform/Compose.h"
#include "platform/Mouse.h"
#include "platform/WindowPos.h"

BOOL SaveScreenPng(const std::string& path) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0) return FALSE;
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(screen);
  // The desktop: a dark blue no window paints.
  cairo_set_source_rgb(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0);
  cairo_paint(cr);
  std::vector<HWND> windows;
  GetTopLevelWindows(&windows);
  for (HWND w : windows) {
    RECT r{};
    if (!IsWindowVisible(w) || !GetWindowRect(w, &r)) continue;
    cairo_surface_t* image = ComposeWindow(w);
    // Null for a window with an empty client area: it adds nothing, and the rest are still drawn.
    if (!image) continue;
    cairo_set_source_surface(cr, image, r.left, r.top);
    cairo_paint(cr);
    // The context holds its own reference to its source, so ours can go now.
    cairo_surface_destroy(image);
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(screen, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(screen);
  return ok ? TRUE : FALSE;
}
