// The controls' open popup menus in Corvane: each in a popup window of the
// desktop over the program, where the system would place it (kept on the
// screen), so a menu larger than its control shows whole. The mouse over
// such a window goes to its menu.
#pragma once
#include <gtk/gtk.h>

#include <map>
#include <memory>

#include "platform/WinTypes.h"

typedef struct _cairo_surface cairo_surface_t;

class MenuPopups {
 public:
  // `view` is the widget whose top left is the platform's screen origin
  // (the page's window lies there).
  explicit MenuPopups(GtkWidget* view);
  ~MenuPopups();
  MenuPopups(const MenuPopups&) = delete;
  MenuPopups& operator=(const MenuPopups&) = delete;

  // A window for each menu open now; those of menus gone are closed.
  void Sync();
  // The menus' pixels changed.
  void Invalidate();
  void Clear();
  // Whether an event's widget is one of the menus' windows.
  static bool IsMenuWidget(GtkWidget* widget);

 private:
  struct Popup;
  GtkWidget* m_view;
  std::map<HWND, std::unique_ptr<Popup>> m_open;
};
