/*
 * Mirrors a window tree into a GTK drawing area and sends the input over that area back to the
 * tree's root window. Refresh compares the visible windows with those it stored last time and
 * queues only the rectangles that differ; GTK later calls OnDraw, which composes the clipped parts
 * into a kept image and paints that. The input handlers translate an event, hand it to the root
 * and then run the handled callback. The signal handlers receive this object as a raw pointer, so
 * it must stay at one address and disconnect them before it goes.
 */
#include "shell/bridge/ControlView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Compose.h"
#include "platform/MenuTrack.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "shell/bridge/KeyMap.h"

ControlView::ControlView(HWND root, std::function<void()> handled) : m_root(root), m_handled(std::move(handled)) {
  m_area = gtk_drawing_area_new();
  // A new widget's reference is floating; sinking it gives this object its own, so the area
  // survives removal from a container until the destructor's unref.
  g_object_ref_sink(m_area);
  gtk_widget_set_can_focus(m_area, TRUE);
  gtk_widget_add_events(m_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                    GDK_KEY_RELEASE_MASK);
  // ChildPosition gets only the widget, and finds the view through this entry.
  g_object_set_data(G_OBJECT(m_area), "kx-control-view", this);
  g_signal_connect(m_area, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(m_area, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(m_area, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(m_area, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(m_area, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(m_area, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_area, "key-release-event", G_CALLBACK(OnKey), this);
}

ControlView::~ControlView() {
  // Handlers go first, so that nothing emitted during the removal reaches a half-destroyed object.
  // Removing the area drops the container's reference, and the unref below drops ours.
  g_signal_handlers_disconnect_by_data(m_area, this);
  if (GtkWidget* parent = gtk_widget_get_parent(m_area)) gtk_container_remove(GTK_CONTAINER(parent), m_area);
  g_object_unref(m_area);
  if (m_image) cairo_surface_destroy(m_image);
}

void ControlView::Place(const RECT& rect, bool visible) {
  m_rect = rect;
  // The new rectangle takes effect when the overlay next lays out its children and asks
  // ChildPosition, hence the queued resize. An empty rectangle, such as left 10 and right 10,
  // hides the area even when `visible` is true.
  gtk_widget_queue_resize(m_area);
  gtk_widget_set_visible(m_area, visible && rect.right > rect.left && rect.bottom > rect.top);
}

gboolean ControlView::ChildPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* at, gpointer) {
  auto* view = static_cast<ControlView*>(g_object_get_data(G_OBJECT(widget), "kx-control-view"));
  // FALSE leaves a widget that is no ControlView to the overlay's default placing.
  if (!view) return FALSE;
  // The element may lie partly outside the view: the overlay clips it.
  *at = {view->m_rect.left, view->m_rect.top, view->m_rect.right - view->m_rect.left,
         view->m_rect.bottom - view->m_rect.top};
  return TRUE;
}

// Lists a window before its children. A hidden window ends the walk for its whole subtree, so
// Refresh finds those windows missing and treats them as gone.
void ControlView::Collect(HWND hwnd, POINT rootOrigin, std::vector<Seen>* out) const {
  RECT r{};
  if (!IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &r)) return;
  // From screen to root coordinates: with the root at (100, 200), a window at (110, 220) is stored
  // at (10, 20).
  r = RECT{r.left - rootOrigin.x, r.top - rootOrigin.y, r.right - rootOrigin.x, r.bottom - rootOrigin.y};
  out->push_back(Seen{hwnd, WindowChangeCount(hwnd), r});
  std::vector<HWND> children;
  GetChildWindows(hwnd, &children);
  for (HWND child : children) Collect(child, rootOrigin, out);
}

// The first call finds m_seen empty and so damages every visible window. If the root has no
// rectangle, m_seen is left as it was for the next call to compare with.
void ControlView::Refresh() {
  RECT root{};
  if (!GetWindowRect(m_root, &root)) return;
  const POINT origin{root.left, root.top};
  std::vector<Seen> now;
  Collect(m_root, origin, &now);
  for (HWND menu : OpenMenuWindows()) Collect(menu, origin, &now);  // composed over the control
  // Entries are erased as their windows are found again, so what remains after the loop was seen
  // last time but not now.
  std::map<HWND, RECT> before;
  for (const Seen& s : m_seen) before[s.hwnd] = s.rect;
  // The region merges overlapping rectangles. A window moved from 0..50 to 30..80 at the same
  // height adds both, and they come out as one rectangle 0..80.
  cairo_region_t* damage = cairo_region_create();
  auto add = [damage](const RECT& r) {
    const cairo_rectangle_int_t c{r.left, r.top, RectWidth(r), RectHeight(r)};
    if (c.width > 0 && c.height > 0) cairo_region_union_rectangle(damage, &c);
  };
  std::map<HWND, std::uint64_t> counts;
  for (const Seen& s : m_seen) counts[s.hwnd] = s.changes;
  for (const Seen& s : now) {
    auto was = before.find(s.hwnd);
    if (was == before.end()) {
      add(s.rect);  // shown, or new
      continue;
    }
    const RECT& o = was->second;
    const bool moved =
        o.left != s.rect.left || o.top != s.rect.top || o.right != s.rect.right || o.bottom != s.rect.bottom;
    if (counts[s.hwnd] != s.changes || moved) {
      add(was->second);  // what it covered shows what lies under it now
      add(s.rect);
    }
    before.erase(was);
  }
  for (const auto& [hwnd, r] : before) add(r);  // hidden or gone
  m_seen = std::move(now);
  for (int i = 0, n = cairo_region_num_rectangles(damage); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(damage, i, &r);
    gtk_widget_queue_draw_area(m_area, r.x, r.y, r.width, r.height);
  }
  cairo_region_destroy(damage);
}

// Paints from m_image, which lives between draws so that a small change costs only a small
// composition.
gboolean ControlView::OnDraw(GtkWidget* area, cairo_t* cr, gpointer self) {
  auto* view = static_cast<ControlView*>(self);
  const int w = gtk_widget_get_allocated_width(area), h = gtk_widget_get_allocated_height(area);
  bool whole = false;
  if (!view->m_image || cairo_image_surface_get_width(view->m_image) != w ||
      cairo_image_surface_get_height(view->m_image) != h) {
    if (view->m_image) cairo_surface_destroy(view->m_image);
    view->m_image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // A new image holds none of the earlier pixels, so composing the clip alone would leave the
    // rest blank in later draws.
    whole = true;
  }
  // Only what is drawn now is composed: the rest of the image is as before.
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  // Cairo reports an error status when the clip cannot be given as rectangles; everything is
  // composed then.
  if (whole || clip->status != CAIRO_STATUS_SUCCESS) {
    ComposeWindowInto(view->m_root, view->m_image);
  } else {
    for (int i = 0; i < clip->num_rectangles; ++i) {
      const cairo_rectangle_t& c = clip->rectangles[i];
      // Rounded outwards so that partly covered pixels are included: x 10.5 with width 4.2 becomes
      // 10 to 15.
      const RECT part{static_cast<LONG>(std::floor(c.x)), static_cast<LONG>(std::floor(c.y)),
                      static_cast<LONG>(std::ceil(c.x + c.width)), static_cast<LONG>(std::ceil(c.y + c.height))};
      ComposeWindowPartInto(view->m_root, view->m_image, part);
    }
  }
  cairo_rectangle_list_destroy(clip);
  cairo_set_source_surface(cr, view->m_image, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

gboolean ControlView::OnButton(GtkWidget* area, GdkEventButton* e, gpointer self) {
  auto* view = static_cast<ControlView*>(self);
  // The platform makes double clicks of its own from the presses.
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
  MouseButton button;
  // FALSE lets GTK offer an unmapped button to the parent widgets; `button` is unset in that case
  // and must not be read.
  if (!MouseButtonOf(e->button, &button)) return FALSE;
  // Key events reach the area only while it has the focus, so a press takes it.
  if (e->type == GDK_BUTTON_PRESS) gtk_widget_grab_focus(area);
  // The server's stamp of the press judges a double click: the page's work
  // after the first click may hold this thread past the double-click time.
  InjectMouseButton(view->m_root, button, e->type == GDK_BUTTON_PRESS,
                    POINT{static_cast<LONG>(e->x), static_cast<LONG>(e->y)}, static_cast<std::uint32_t>(e->time));
  view->Handled();
  return TRUE;
}

gboolean ControlView::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer self) {
  auto* view = static_cast<ControlView*>(self);
  InjectMouseMove(view->m_root, POINT{static_cast<LONG>(e->x), static_cast<LONG>(e->y)});
  view->Handled();
  return TRUE;
}

gboolean ControlView::OnScroll(GtkWidget*, GdkEventScroll* e, gpointer self) {
  // GDK counts downwards as positive and the wheel message counts upwards as positive, hence the
  // minus sign below. One step up gives +120, and a smooth delta of 0.5 gives -60. Horizontal
  // scrolling leaves dy at 0 and is consumed without a message.
  double dy = 0;
  if (e->direction == GDK_SCROLL_UP) dy = -1;
  else if (e->direction == GDK_SCROLL_DOWN) dy = 1;
  else if (e->direction == GDK_SCROLL_SMOOTH) dy = e->delta_y;
  if (dy == 0) return TRUE;
  auto* view = static_cast<ControlView*>(self);
  InjectMouseWheel(view->m_root, POINT{static_cast<LONG>(e->x), static_cast<LONG>(e->y)},
                   static_cast<short>(-dy * WHEEL_DELTA));
  view->Handled();
  return TRUE;
}

// The keyboard hooks have seen the key already (the window runs them for
// every key); here it goes to the control's window as a key message.
gboolean ControlView::OnKey(GtkWidget*, GdkEventKey* e, gpointer self) {
  const int vk = VirtualKeyOf(e->keyval);
  // A key without a virtual-key code goes on to GTK's other handlers.
  if (!vk) return FALSE;
  auto* view = static_cast<ControlView*>(self);
  SendMessageW(view->m_root, e->type == GDK_KEY_RELEASE ? WM_KEYUP : WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
  view->Handled();
  return TRUE;
}
