// A window of a control gone full screen: the platform puts it at the
// screen's rectangle with no parent; here it gets a desktop window of its
// own that covers the screen and takes the mouse and keys.
#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "platform/WinTypes.h"
#include "shell/bridge/ControlView.h"

class FullScreenView {
 public:
  // `keys` runs the keyboard hooks for each key, before the window's own
  // handling. `close` runs when the desktop asks to close the window
  // (Alt+F4, the window manager): it stays until the control leaves full
  // screen. `handled` runs after the control has handled the person's input.
  FullScreenView(HWND window, void (*keys)(const GdkEventKey*, void*), void* keysData, std::function<void()> close,
                 std::function<void()> handled);
  ~FullScreenView();
  FullScreenView(const FullScreenView&) = delete;
  FullScreenView& operator=(const FullScreenView&) = delete;

  HWND Window() const { return m_hwnd; }
  void Refresh() { m_view.Refresh(); }
  // The visible top-level window of the controls that covers the screen,
  // other than `page`; null when there is none.
  static HWND Find(HWND page);

 private:
  static gboolean OnKey(GtkWidget*, GdkEventKey* key, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);

  HWND m_hwnd;
  ControlView m_view;
  GtkWidget* m_window;
  void (*m_keys)(const GdkEventKey*, void*);
  void* m_keysData;
  std::function<void()> m_close;
};
