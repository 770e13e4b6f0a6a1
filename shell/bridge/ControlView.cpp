#include "shell/bridge/ControlView.h"

#include <cairo.h>

#include "platform/Compose.h"
#include "platform/Window.h"
#include "shell/bridge/KeyMap.h"

ControlView::ControlView(HWND root) : m_root(root) {
  m_area = gtk_drawing_area_new();
  g_object_ref_sink(m_area);
  gtk_widget_set_can_focus(m_area, TRUE);
  gtk_widget_add_events(m_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                    GDK_KEY_RELEASE_MASK);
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
  g_signal_handlers_disconnect_by_data(m_area, this);
  if (GtkWidget* parent = gtk_widget_get_parent(m_area)) gtk_container_remove(GTK_CONTAINER(parent), m_area);
  g_object_unref(m_area);
  if (m_image) cairo_surface_destroy(m_image);
}

void ControlView::Place(const RECT& rect, bool visible) {
  m_rect = rect;
  gtk_widget_queue_resize(m_area);
  gtk_widget_set_visible(m_area, visible && rect.right > rect.left && rect.bottom > rect.top);
}

gboolean ControlView::ChildPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* at, gpointer) {
  auto* view = static_cast<ControlView*>(g_object_get_data(G_OBJECT(widget), "kx-control-view"));
  if (!view) return FALSE;
  // The element may lie partly outside the view: the overlay clips it.
  *at = {view->m_rect.left, view->m_rect.top, view->m_rect.right - view->m_rect.left,
         view->m_rect.bottom - view->m_rect.top};
  return TRUE;
}

gboolean ControlView::OnDraw(GtkWidget* area, cairo_t* cr, gpointer self) {
  auto* view = static_cast<ControlView*>(self);
  const int w = gtk_widget_get_allocated_width(area), h = gtk_widget_get_allocated_height(area);
  if (!view->m_image || cairo_image_surface_get_width(view->m_image) != w ||
      cairo_image_surface_get_height(view->m_image) != h) {
    if (view->m_image) cairo_surface_destroy(view->m_image);
    view->m_image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  }
  ComposeWindowInto(view->m_root, view->m_image);
  cairo_surface_mark_dirty(view->m_image);
  cairo_set_source_surface(cr, view->m_image, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

gboolean ControlView::OnButton(GtkWidget* area, GdkEventButton* e, gpointer self) {
  auto* view = static_cast<ControlView*>(self);
  // The platform makes double clicks of its own from the presses.
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
  MouseButton button;
  if (!MouseButtonOf(e->button, &button)) return FALSE;
  if (e->type == GDK_BUTTON_PRESS) gtk_widget_grab_focus(area);
  // The server's stamp of the press judges a double click: the page's work
  // after the first click may hold this thread past the double-click time.
  InjectMouseButton(view->m_root, button, e->type == GDK_BUTTON_PRESS,
                    POINT{static_cast<LONG>(e->x), static_cast<LONG>(e->y)}, static_cast<std::uint32_t>(e->time));
  return TRUE;
}

gboolean ControlView::OnMotion(GtkWidget*, GdkEventMotion* e, gpointer self) {
  InjectMouseMove(static_cast<ControlView*>(self)->m_root, POINT{static_cast<LONG>(e->x), static_cast<LONG>(e->y)});
  return TRUE;
}

gboolean ControlView::OnScroll(GtkWidget*, GdkEventScroll* e, gpointer self) {
  double dy = 0;
  if (e->direction == GDK_SCROLL_UP) dy = -1;
  else if (e->direction == GDK_SCROLL_DOWN) dy = 1;
  else if (e->direction == GDK_SCROLL_SMOOTH) dy = e->delta_y;
  if (dy == 0) return TRUE;
  InjectMouseWheel(static_cast<ControlView*>(self)->m_root, POINT{static_cast<LONG>(e->x), static_cast<LONG>(e->y)},
                   static_cast<short>(-dy * WHEEL_DELTA));
  return TRUE;
}

// The keyboard hooks have seen the key already (the window runs them for
// every key); here it goes to the control's window as a key message.
gboolean ControlView::OnKey(GtkWidget*, GdkEventKey* e, gpointer self) {
  const int vk = VirtualKeyOf(e->keyval);
  if (!vk) return FALSE;
  SendMessageW(static_cast<ControlView*>(self)->m_root, e->type == GDK_KEY_RELEASE ? WM_KEYUP : WM_KEYDOWN,
               static_cast<WPARAM>(vk), 1);
  return TRUE;
}
