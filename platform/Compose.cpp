#include "platform/Compose.h"

#include <cairo.h>

#include <vector>

#include "platform/MenuTrack.h"
#include "platform/WindowRecord.h"

namespace {

// Lays one window and its visible children onto `cr`. `origin` is the
// window's client origin in the image, `area` where it may show (its
// parent's visible part, in image coordinates).
void ComposeTree(cairo_t* cr, HWND hwnd, POINT origin, const cairo_region_t* area, int depth) {
  auto rec = window_detail::Find(hwnd);
  if (!rec || !rec->visible || depth > 64) return;
  std::vector<HWND> children;
  GetChildWindows(hwnd, &children);

  // Where this window shows, and where its own pixels show: not under its
  // visible children, which cover their rectangles whole (surfaces are opaque).
  cairo_region_t* mine;
  {
    std::lock_guard lock(rec->surfaceMu);
    cairo_rectangle_int_t r{origin.x, origin.y, RectWidth(rec->rect), RectHeight(rec->rect)};
    mine = cairo_region_create_rectangle(&r);
  }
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
    RECT cr2;
    {
      std::lock_guard lock(child->surfaceMu);
      cr2 = child->rect;
    }
    cairo_rectangle_int_t r{origin.x + cr2.left, origin.y + cr2.top, RectWidth(cr2), RectHeight(cr2)};
    cairo_region_subtract_rectangle(own, &r);
    shown.push_back(Child{c, POINT{r.x, r.y}});
  }

  if (!cairo_region_is_empty(own)) {
    cairo_save(cr);
    for (int i = 0, n = cairo_region_num_rectangles(own); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(own, i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    {
      std::lock_guard lock(rec->surfaceMu);
      if (rec->surface) {
        cairo_set_source_surface(cr, rec->surface, origin.x, origin.y);
      } else {
        cairo_set_source_rgb(cr, 0, 0, 0);  // never drawn: nothing to show
      }
      cairo_paint(cr);
    }
    cairo_restore(cr);
  }
  cairo_region_destroy(own);
  for (const Child& c : shown) ComposeTree(cr, c.hwnd, c.origin, mine, depth + 1);
  cairo_region_destroy(mine);
}

}  // namespace

BOOL ComposeWindowInto(HWND root, cairo_surface_t* target) {
  RECT screen;
  if (!target || !GetWindowRect(root, &screen)) return FALSE;
  cairo_t* cr = cairo_create(target);
  cairo_rectangle_int_t all{0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
  cairo_region_t* area = cairo_region_create_rectangle(&all);
  ComposeTree(cr, root, POINT{0, 0}, area, 0);
  // Menus are top-level windows placed on the screen.
  for (HWND menu : OpenMenuWindows()) {
    RECT r;
    if (GetWindowRect(menu, &r)) ComposeTree(cr, menu, POINT{r.left - screen.left, r.top - screen.top}, area, 0);
  }
  cairo_region_destroy(area);
  cairo_destroy(cr);
  cairo_surface_flush(target);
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
