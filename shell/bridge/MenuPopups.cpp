/*
 * Shows each open menu window in a GTK popup window of its own. Sync matches the kept popups
 * against the menus open now, creating and destroying as needed; a popup places and shows itself
 * when constructed. Its draw handler composes the menu into an image, and its mouse handlers
 * inject into the menu window. New pixels appear only after Invalidate or a redraw GTK itself asks
 * for.
 */
#include "shell/bridge/MenuPopups.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/Compose.h"
#include "platform/MenuTrack.h"
#include "platform/Window.h"
#include "shell/bridge/KeyMap.h"

namespace {
// Each popup's drawing area carries this entry, which is how IsMenuWidget knows it.
constexpr char kMenuKey[] = "kx-menu-popup";
}  // namespace

// Owns the GTK window and the image; the area belongs to the window. The signal handlers hold its
// raw address, so it must not move, and the map keeps it behind a unique_ptr.
struct MenuPopups::Popup {
  HWND menu = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  cairo_surface_t* image = nullptr;

  Popup(HWND m, GtkWidget* view) : menu(m) {
    GtkWidget* top = gtk_widget_get_toplevel(view);
    // (tx, ty) is the view within its toplevel and (ox, oy) the toplevel on the display. Their sum
    // is where the menu's coordinates start: (100, 50) + (8, 40) = (108, 90). A toplevel not yet
    // realized has no GdkWindow, and its origin stays (0, 0).
    int tx = 0, ty = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(view, top, 0, 0, &tx, &ty);
    if (GdkWindow* w = gtk_widget_get_window(top)) gdk_window_get_origin(w, &ox, &oy);
    // Used when no monitor is found; otherwise replaced by the geometry of the monitor that shows
    // the toplevel.
    GdkRectangle screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GdkDisplay* display = gtk_widget_get_display(top);
    if (GdkWindow* w = gtk_widget_get_window(top))
      if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, w))
        gdk_monitor_get_geometry(monitor, &screen);
    // The monitor's width and height become edges: x 1920 and width 1280 give a right edge of
    // 3200.
    const RECT at = PlaceMenuOnDisplay(menu, POINT{ox + tx, oy + ty},
                                       RECT{screen.x, screen.y, screen.x + screen.width, screen.y + screen.height});
    window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_POPUP_MENU);
    if (GTK_IS_WINDOW(top)) gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(top));
    area = gtk_drawing_area_new();
    g_object_set_data(G_OBJECT(area), kMenuKey, this);
    gtk_widget_set_size_request(area, at.right - at.left, at.bottom - at.top);
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(area, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(area, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(area, "motion-notify-event", G_CALLBACK(OnMotion), this);
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_window_move(GTK_WINDOW(window), at.left, at.top);
    gtk_widget_show_all(window);
  }
  ~Popup() {
    // The area dies with the window, so its handlers are disconnected while it still exists.
    g_signal_handlers_disconnect_by_data(area, this);
    gtk_widget_destroy(window);
    if (image) cairo_surface_destroy(image);
  }

  static gboolean OnDraw(GtkWidget* area, cairo_t* cr, gpointer self) {
    auto* p = static_cast<Popup*>(self);
    const int w = gtk_widget_get_allocated_width(area), h = gtk_widget_get_allocated_height(area);
    if (!p->image || cairo_image_surface_get_width(p->image) != w || cairo_image_surface_get_height(p->image) != h) {
      if (p->image) cairo_surface_destroy(p->image);
      p->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    }
    // The whole menu is composed at each draw, so no record of changed parts is needed.
    ComposeWindowInto(p->menu, p->image);
    cairo_set_source_surface(cr, p->image, 0, 0);
    cairo_paint(cr);
    return TRUE;
  }
  static gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer self) {
    if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
    MouseButton button;
    // Consumed even when the button has no mapping, unlike in ControlView, so the event goes no
    // further.
    if (!MouseButtonOf(e->button, &button)) return TRUE;
    // The area has the menu's size, so event positions serve as positions in the menu.
    InjectMouseButton(static_cast<Popup*>(self)->menu, button, e->type == GDK_BUTTON_PRESS,
                      POINT{static_cast<LONG>(e->x), static_cast<LONG>(e->y)}, static_cast<std::uint32_t>(e->time));
    return TRUE;
  }
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer self) {
    InjectMouseMove(static_cast<Popup*>(self)->menu, POINT{static_cast<LONG>(e->x), static_cast<LONG>(e->y)});
    return TRUE;
  }
};

MenuPopups::MenuPopups(GtkWidget* view) : m_view(view) {}
MenuPopups::~MenuPopups() { Clear(); }

void MenuPopups::Sync() {
  const std::vector<HWND> open = OpenMenuWindows();
  // Closed menus go first. erase returns the next entry, so the loop advances only when it keeps
  // one; erasing destroys the popup and its window.
  for (auto it = m_open.begin(); it != m_open.end();)
    it = std::find(open.begin(), open.end(), it->first) == open.end() ? m_open.erase(it) : std::next(it);
  // A menu that already has a popup keeps it, so a repeated Sync neither moves nor recreates its
  // window.
  for (HWND menu : open)
    if (!m_open.count(menu)) m_open[menu] = std::make_unique<Popup>(menu, m_view);
}

void MenuPopups::Invalidate() {
  for (auto& [menu, p] : m_open) gtk_widget_queue_draw(p->area);
}

void MenuPopups::Clear() { m_open.clear(); }

bool MenuPopups::IsMenuWidget(GtkWidget* widget) {
  return widget && g_object_get_data(G_OBJECT(widget), kMenuKey) != nullptr;
}
