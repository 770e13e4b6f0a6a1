// What a person sees of one control and how they reach it: a drawing area
// laid over the page at the element's rectangle, showing the control's
// composed windows and handing the mouse and keys over it to the control.
#pragma once
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/WinTypes.h"

typedef struct _cairo_surface cairo_surface_t;

class ControlView {
 public:
  // `root` is the window drawn and given the input: the control's own, or
  // one of its windows gone full screen. The caller puts Widget() in place.
  // `handled` runs after the control has handled the person's input (it
  // may have drawn meanwhile).
  explicit ControlView(HWND root, std::function<void()> handled = nullptr);
  ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  // The element's rectangle in the page's view, and whether it shows.
  void Place(const RECT& rect, bool visible);
  const RECT& Rect() const { return m_rect; }
  // Asks for a redraw of what changed since the last call: the windows
  // whose pixels, place or visibility changed, each where it lies.
  void Refresh();
  GtkWidget* Widget() const { return m_area; }
  // The overlay's "get-child-position": each view where its element lies.
  static gboolean ChildPosition(GtkOverlay*, GtkWidget* widget, GdkRectangle* at, gpointer);

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer self);
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer self);
  static gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer self);

  // One window of the tree as the last Refresh saw it.
  struct Seen {
    HWND hwnd;
    std::uint64_t changes;
    RECT rect;  // in the root's client area
  };
  void Collect(HWND hwnd, POINT rootOrigin, std::vector<Seen>* out) const;
  void Handled() const {
    if (m_handled) m_handled();
  }

  GtkWidget* m_area;
  HWND m_root;
  std::function<void()> m_handled;
  RECT m_rect{};
  cairo_surface_t* m_image = nullptr;
  std::vector<Seen> m_seen;
};
