#include "platform/Compose.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/MenuTrack.h"
#include "platform/WindowRecord.h"

namespace {

struct Image {
  std::uint8_t* data;
  int stride, width, height;
  bool alpha;  // ARGB32: the copied pixels are made opaque
};

// Copies the part `r` (image coordinates) of a window whose client origin
// is `origin` from its surface: row by row, since both are 32-bit words of
// the same layout; black where the surface has no pixels (never drawn, or
// not yet remade at a new size).
void CopyRect(const Image& target, cairo_surface_t* surface, cairo_rectangle_int_t r, POINT origin) {
  int sw = 0, sh = 0, sstride = 0;
  const std::uint8_t* sdata = nullptr;
  if (surface) {
    sw = cairo_image_surface_get_width(surface);
    sh = cairo_image_surface_get_height(surface);
    sstride = cairo_image_surface_get_stride(surface);
    sdata = cairo_image_surface_get_data(surface);
  }
  for (int y = r.y; y < r.y + r.height; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(target.data + static_cast<std::ptrdiff_t>(y) * target.stride) + r.x;
    const int sy = y - origin.y, sx = r.x - origin.x;
    int copied = 0;
    if (sdata && sy >= 0 && sy < sh && sx >= 0 && sx < sw) {
      copied = std::min(r.width, sw - sx);
      std::memcpy(out, sdata + static_cast<std::ptrdiff_t>(sy) * sstride + sx * 4, static_cast<size_t>(copied) * 4);
    }
    std::fill(out + copied, out + r.width, 0u);
    if (target.alpha)
      for (int x = 0; x < r.width; ++x) out[x] |= 0xFF000000u;
  }
}

// Lays one window and its visible children onto the image. `origin` is the
// window's client origin in the image, `area` where it may show (its
// parent's visible part, in image coordinates).
void ComposeTree(const Image& target, HWND hwnd, POINT origin, const cairo_region_t* area, int depth) {
  auto rec = window_detail::Find(hwnd);
  if (!rec || !rec->visible || depth > 64) return;
  std::vector<HWND> children;
  GetChildWindows(hwnd, &children);

  // Where this window shows, and where its own pixels show: not under its
  // visible children, which cover their rectangles whole (surfaces are opaque).
  // Sizes are read without the surface lock, which a player may hold for a
  // moment to hand a picture over.
  const RECT rect = rec->Rect();
  const cairo_rectangle_int_t whole{origin.x, origin.y, RectWidth(rect), RectHeight(rect)};
  cairo_region_t* mine = cairo_region_create_rectangle(&whole);
  cairo_region_intersect(mine, area);
  cairo_region_t* own = cairo_region_copy(mine);
  struct Child {
    HWND hwnd;
    POINT origin;
  };
  std::vector<Child> shown;
  for (HWND c : children) {
    auto child = window_detail::Find(c);
    if (!child || !child->visible) continue;
    const RECT cr = child->Rect();
    cairo_rectangle_int_t r{origin.x + cr.left, origin.y + cr.top, RectWidth(cr), RectHeight(cr)};
    cairo_region_subtract_rectangle(own, &r);
    shown.push_back(Child{c, POINT{r.x, r.y}});
  }

  if (!cairo_region_is_empty(own)) {
    std::lock_guard lock(rec->surfaceMu);
    for (int i = 0, n = cairo_region_num_rectangles(own); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(own, i, &r);
      CopyRect(target, rec->surface, r, origin);
    }
  }
  cairo_region_destroy(own);
  for (const Child& c : shown) ComposeTree(target, c.hwnd, c.origin, mine, depth + 1);
  cairo_region_destroy(mine);
}

}  // namespace

BOOL ComposeWindowInto(HWND root, cairo_surface_t* target) {
  const RECT all{0, 0, 1 << 20, 1 << 20};
  return ComposeWindowPartInto(root, target, all);
}

BOOL ComposeWindowPartInto(HWND root, cairo_surface_t* target, const RECT& part) {
  RECT screen;
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || !GetWindowRect(root, &screen))
    return FALSE;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return FALSE;
  cairo_surface_flush(target);
  const Image image{cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target),
                    cairo_image_surface_get_width(target), cairo_image_surface_get_height(target),
                    format == CAIRO_FORMAT_ARGB32};
  cairo_rectangle_int_t all{0, 0, image.width, image.height};
  cairo_region_t* area = cairo_region_create_rectangle(&all);
  const cairo_rectangle_int_t asked{part.left, part.top, RectWidth(part), RectHeight(part)};
  cairo_region_intersect_rectangle(area, &asked);
  ComposeTree(image, root, POINT{0, 0}, area, 0);
  // Menus are top-level windows placed on the screen.
  for (HWND menu : OpenMenuWindows()) {
    RECT r;
    if (GetWindowRect(menu, &r)) ComposeTree(image, menu, POINT{r.left - screen.left, r.top - screen.top}, area, 0);
  }
  cairo_region_destroy(area);
  cairo_surface_mark_dirty(target);
  return TRUE;
}

cairo_surface_t* ComposeWindow(HWND root) {
  RECT client;
  if (!GetClientRect(root, &client) || RectWidth(client) <= 0 || RectHeight(client) <= 0) return nullptr;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, RectWidth(client), RectHeight(client));
  ComposeWindowInto(root, image);
  return image;
}

BOOL SaveWindowPng(HWND root, const std::string& path) {
  cairo_surface_t* image = ComposeWindow(root);
  if (!image) return FALSE;
  const bool ok = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return ok ? TRUE : FALSE;
}
