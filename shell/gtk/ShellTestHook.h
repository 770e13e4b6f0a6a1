// What the window test sees from inside the program. Off unless the
// environment asks for it:
//   CORVANE_TEST_STATE=FILE  rewrite FILE (key=value lines) every 200 ms:
//                            title, uri, page_title, loaded, width, height, maximized,
//                            dark_pixels (of the last screenshot), shots,
//                            controls (embedded now), calls (the page's
//                            SendMsgToPlugin calls that reached those
//                            controls), fullscreen (0/1), menu (1
//                            while a control's popup menu is open), and for
//                            each control shown, N from 0: controlN (its screen
//                            rectangle x,y,w,h), controlN_hash (of its pixels in
//                            the last screenshot), controlN_green (the box
//                            x0,y0,x1,y1 of its selection-green pixels there)
//                            and for each rectangle x,y,w,h a line of
//                            FILE.probes names, K from 0: probeK (the hash of
//                            its pixels in the last screenshot, then the count
//                            of near-white ones there: text drawn in white),
//                            stopped (1 while the notice of a page whose web
//                            process ended stands in for it), stopped_text
//                            (its words), reload_button (its Reload button's
//                            screen rectangle x,y,w,h)
//   and on each SIGUSR2 open the address written in FILE.open as the
//                            program's own choice (the page policy lets it
//                            be), or with "break-lines" there close the
//                            lines to the web processes, or with
//                            "end-web-process" have WebKit end the page's
//                            web process
//   CORVANE_TEST_SHOT=PNG    once the first page has loaded and painted, and
//                            again on each SIGUSR1, save the screen (the window
//                            with its frame) as PNG
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Lives no longer than the window and view it watches.
class ControlBridge;
class PageStoppedView;

class ShellTestHook {
 public:
  using Opener = std::function<void(const std::string& url)>;
  static std::unique_ptr<ShellTestHook> FromEnvironment(GtkWindow* window, WebKitWebView* view, ControlBridge* controls,
                                                        const PageStoppedView* stopped, Opener open);
  ShellTestHook(GtkWindow* window, WebKitWebView* view, ControlBridge* controls, const PageStoppedView* stopped,
                Opener open, std::string statePath, std::string shotPath);
  ~ShellTestHook();

 private:
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnShotTimer(gpointer self);   // the first screenshot
  static gboolean OnShotSignal(gpointer self);  // each one SIGUSR1 asks for
  static void TakeShot(ShellTestHook* hook);
  static gboolean OnStateTimer(gpointer self);
  static gboolean OnOpenSignal(gpointer self);
  void WriteState() const;

  GtkWindow* m_window;
  WebKitWebView* m_view;
  ControlBridge* m_controls;
  const PageStoppedView* m_stopped;
  Opener m_open;
  std::string m_statePath;
  std::string m_shotPath;
  bool m_loaded = false;
  int m_shots = 0;                          // screenshots saved
  long m_darkPixels = 0;                    // in the last one
  std::vector<std::string> m_controlLines;  // what the last one shows of the controls
  std::vector<std::string> m_probeLines;    // and of the rectangles the test asked about
  guint m_stateTimer = 0;
  guint m_shotTimer = 0;
  guint m_shotSignal = 0;
  guint m_openSignal = 0;
  gulong m_loadHandler = 0;
};
