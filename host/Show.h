// kxhost --show: a real window (SDL2) showing the composed control as it
// changes, redrawn at the display's rate and only when a window's pixels
// changed, with the window's mouse and keys handed to the control. The
// control's popup menus open in windows of their own over the desktop.
#pragma once
#include <functional>
#include <string>

struct Host;

class Show {
 public:
  // False, with the reason, when there is no display to open a window on.
  bool Open(Host& host, int width, int height, std::string* error);
  ~Show();
  // Handles the window's events and redraws when something changed; false
  // once the person closed the window.
  bool Poll();
  // Pumps the control's messages and the window while `keepGoing` holds and
  // the window is open.
  void RunWhile(const std::function<bool()>& keepGoing);

 private:
  struct Impl;
  // Opens a window for each menu opened since, closes those of menus gone.
  void SyncMenus();
  Impl* m_impl = nullptr;
};
