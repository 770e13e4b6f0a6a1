// When the web process that runs the page ends (a crash, a kill, a memory
// limit, the program's own request), the window shows in the page's place a
// notice of the program's own: why, what ended with it, and a Reload that
// opens the page again in a new web process (F5 and Ctrl+R do the same
// while the notice shows). The notice needs no web process: it is made of
// the window's own widgets. One line on the output says it too.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

class PageStoppedView {
 public:
  using Opener = std::function<void(const std::string& url)>;
  // `stack` holds the page (the view, with what lies over it) as its child
  // "page"; the notice joins it. `fallback` is opened when the view
  // had no address; `open` opens an address as the program's own choice.
  PageStoppedView(WebKitWebView* view, GtkStack* stack, std::string fallback, Opener open);
  ~PageStoppedView();
  PageStoppedView(const PageStoppedView&) = delete;
  PageStoppedView& operator=(const PageStoppedView&) = delete;

  bool Shown() const;
  // F5 or Ctrl+R while the notice shows: the page is opened again; true
  // when the key was taken.
  bool TakeKey(const GdkEventKey* key);
  // The notice's words in one line, and where its Reload button lies on
  // the screen (x, y, width, height); the window test's use.
  std::string Text() const;
  GdkRectangle ReloadButtonOnScreen() const;

 private:
  static void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void OnReloadClicked(GtkButton*, gpointer self);
  void Reload();
  void ShowPage();

  WebKitWebView* m_view;
  GtkStack* m_stack;
  GtkWidget* m_page;  // the stack's child that shows the page
  GtkWidget* m_notice;
  GtkWidget* m_heading;
  GtkWidget* m_why;
  GtkWidget* m_controls;
  GtkWidget* m_reloadText;
  GtkWidget* m_button;
  std::string m_fallback;
  Opener m_open;
  std::string m_url;  // the page that stopped
  gulong m_terminated = 0;
  gulong m_loadChanged = 0;
};
