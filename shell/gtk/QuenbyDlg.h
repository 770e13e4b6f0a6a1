// The program's window: a GTK window holding one WebKit view. Everything it
// decides comes from DecideStartup (shell/ShellStartup.h); the window only
// shows it, keeps Enter and Escape from the page and holds a minimum size.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

class ControlBridge;
class GtkDialogs;
class PageStoppedView;
class ShellTestHook;

class CQuenbyDlg {
 public:
  CQuenbyDlg();
  ~CQuenbyDlg();
  CQuenbyDlg(const CQuenbyDlg&) = delete;
  CQuenbyDlg& operator=(const CQuenbyDlg&) = delete;

  // Creates the window, runs it until it is closed.
  void DoModal();
  // Start-up: emulation value, settings, title, size, maximised, first page.
  BOOL OnInitDialog();
  // Opens `page` (relative to the program folder, null does nothing): 1 when
  // a navigation started, else 0.
  int NavigatePage(const char* page);
  // Opens an address as the program's own choice: the page policy does not
  // stand in its way (the test hook uses it).
  void OpenAddress(const std::string& url);
  // The smallest size the window can be given: 800 x 570.
  void OnGetMinMaxInfo(GdkGeometry* info);
  // TRUE for a key press that is dropped before any widget, the page
  // included, sees it: Escape and Enter.
  BOOL PreTranslateMessage(const GdkEventKey* key);
  // The OK command does nothing: Enter never ends the program.
  void OnOK() {}

 private:
  static void OnDestroy(GtkWidget*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer self);
  static gboolean OnKeyRelease(GtkWidget*, GdkEventKey* key, gpointer self);
  // A key the view handed back while a dialog held the keys: back to the
  // view, which waits for it; true when it was one.
  bool TakeBackKey(GdkEventKey* key);
  void Given(const GdkEventKey* key);
  // The window keeps to the program's own pages: http(s) links a person
  // follows open in their browser, anything else outside the pages is refused.
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  // The close box (the window manager's close) and SIGTERM, SIGINT, SIGHUP
  // end the program the same way.
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  // The page's web process ended: the dialogs its controls opened end as
  // a Cancel (a call of the page that waits on one holds the page's
  // controls, and their end, until it returns).
  static void OnPageEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  static gboolean OnEndSignal(gpointer self);
  // Ends what runs in a nested loop (a control's menu, a dialog, each as
  // dismissed) and the main loop after them: the window and the controls
  // go once no call of theirs is left on the stack (DoModal).
  void Close();

  GtkWidget* m_window = nullptr;
  WebKitWebView* m_view = nullptr;
  GtkStack* m_stack = nullptr;
  // Hosts the controls the pages embed, as the browser did.
  std::unique_ptr<ControlBridge> m_controls;
  std::shared_ptr<GtkDialogs> m_dialogs;
  bool m_closing = false;
  std::string m_strFolder;
  std::string m_strWindowText;
  std::string m_strUIType;
  // Stands in for the page once its web process has ended.
  std::unique_ptr<PageStoppedView> m_stopped;
  std::unique_ptr<ShellTestHook> m_testHook;
  std::string m_ownLoad;  // the address the program itself opens now
  guint m_signals[3] = {};
  // The last keys the view was given, as the server stamped them.
  struct GivenKey {
    GdkEventType type;
    guint keyval;
    guint16 keycode;
    guint32 time;
  };
  std::deque<GivenKey> m_given;
};
