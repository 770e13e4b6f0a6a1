#include "shell/bridge/FullScreenView.h"

#include <vector>

#include "platform/Window.h"

FullScreenView::FullScreenView(HWND window, void (*keys)(const GdkEventKey*, void*), void* keysData,
                               std::function<void()> close, std::function<void()> handled)
    : m_hwnd(window),
      m_view(window, std::move(handled)),
      m_keys(keys),
      m_keysData(keysData),
      m_close(std::move(close)) {
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(m_window), "KxVideo full screen");
  gtk_container_add(GTK_CONTAINER(m_window), m_view.Widget());
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  gtk_window_fullscreen(GTK_WINDOW(m_window));
  gtk_widget_show_all(m_window);
  gtk_window_present(GTK_WINDOW(m_window));
  gtk_widget_grab_focus(m_view.Widget());
}

FullScreenView::~FullScreenView() {
  g_signal_handlers_disconnect_by_data(m_window, this);
  gtk_container_remove(GTK_CONTAINER(m_window), m_view.Widget());
  gtk_widget_destroy(m_window);
}

gboolean FullScreenView::OnKey(GtkWidget*, GdkEventKey* key, gpointer self) {
  auto* view = static_cast<FullScreenView*>(self);
  view->m_keys(key, view->m_keysData);
  return FALSE;  // on to the drawing area, which hands it to the window
}

// Closing the window is leaving full screen: the picture goes back into the
// page, and the window with it once the control has left.
gboolean FullScreenView::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* view = static_cast<FullScreenView*>(self);
  if (view->m_close) view->m_close();
  return TRUE;
}

HWND FullScreenView::Find(HWND page) {
  std::vector<HWND> windows;
  GetTopLevelWindows(&windows);
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  // The last is the top of the z-order.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    HWND w = *it;
    if (w == page || !IsWindowVisible(w) || GetWindowClassName(w) == "#32768") continue;
    RECT r{};
    GetWindowRect(w, &r);
    if (r.left <= 0 && r.top <= 0 && r.right >= cx && r.bottom >= cy) return w;
  }
  return nullptr;
}
