// The browser's part for the video control in Corvane: the controls that the
// pages of one web view embed live here, on the GTK main thread (their
// user-interface thread), each created by class id when its element
// appears, drawn over the page at the element's rectangle, and released when
// the element or its page goes. Pages reach them only through the web
// process's line (BridgeServer), and only the controls of the document they
// show.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "shell/bridge/BridgeServer.h"

class ControlSite;
class ControlView;
class FullScreenView;
class MenuPopups;
class MenuTracking;

class ControlBridge {
 public:
  // Sets up hosting for `view`, which lies in `overlay`; `folder` is the
  // program's folder (the web extension and, when the control is not
  // registered yet, its library lie there). Call before the first load.
  ControlBridge(WebKitWebView* view, GtkOverlay* overlay, const std::string& folder);
  ~ControlBridge();
  ControlBridge(const ControlBridge&) = delete;
  ControlBridge& operator=(const ControlBridge&) = delete;

  // Every key of the program's windows passes the control's keyboard hooks
  // first, as the browser's thread did; release is true for a key up.
  void KeyHook(const GdkEventKey* key);
  int ControlCount() const { return static_cast<int>(m_controls.size()); }
  // The calls the page sent the controls embedded now (the window test's use).
  int CallCount() const;
  // Where the controls shown lie in the view, in the order they were made.
  std::vector<RECT> ControlRects() const;
  bool FullScreen() const;
  // A control's popup menu is open (its loop runs inside the program's).
  bool MenuOpen() const;
  // The program is ending: an open popup menu is dismissed (its loop ends
  // once what runs above it has) and no other opens.
  void EndMenus();
  // Closes every line to the web processes, as a fault would: they connect
  // again and make their pages' controls anew (the window test's use).
  void BreakLines() { m_server.CloseAll(); }

 private:
  struct Embedded;
  using Key = std::pair<BridgeServer::ConnectionId, double>;

  static void OnInitializeExtensions(WebKitWebContext* context, gpointer self);
  // The page's web process ended. Its line closes, but a call of that line
  // that runs a popup menu's loop holds the close back until the menu
  // ends: the menu is dismissed, so that the page's controls go at once.
  static void OnPageEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);
  // Every event of the program while a control's popup menu is open.
  static void MenuEvent(GdkEvent* event, gpointer menu);
  // The program's loop while a control's popup menu is open.
  void TrackMenu(MenuTracking& menu);
  static gboolean OnPump(gpointer self);
  // Wake on work: the controls' messages are pumped when they come, and
  // what they drew is shown at most once a display frame.
  static gboolean OnWake(gint fd, GIOCondition, gpointer self);
  void WatchControls();
  void ScheduleCompose();
  static gboolean OnCompose(gpointer self);
  void FollowFullScreen();
  // A web process asks for a new token to connect again.
  static gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  void OnDocument(BridgeServer::ConnectionId from, const Json::Value& m);
  // Why a page may not have a control now; empty when it may.
  std::string CreateRefusal(BridgeServer::ConnectionId from, const Json::Value& m) const;
  void OnMessage(BridgeServer::ConnectionId from, const Json::Value& m);
  void OnClosed(BridgeServer::ConnectionId from);
  void Create(BridgeServer::ConnectionId from, const Json::Value& m);
  void Call(BridgeServer::ConnectionId from, const Json::Value& m);
  void Remove(const Key& key);
  void RemoveWhere(BridgeServer::ConnectionId from, guint64 olderThan);
  bool CurrentDocument(BridgeServer::ConnectionId from, const Json::Value& m);

  WebKitWebView* m_view;
  GtkOverlay* m_overlay;
  std::string m_folder;
  BridgeServer m_server;
  HWND m_page = nullptr;  // the page's window, parent of the controls'
  std::map<Key, std::unique_ptr<Embedded>> m_controls;
  // The document each line shows, and whether it is one of the program's own pages.
  struct Document {
    guint64 serial = 0;
    bool own = false;
  };
  std::map<BridgeServer::ConnectionId, Document> m_documents;
  std::unique_ptr<FullScreenView> m_fullScreen;
  std::unique_ptr<MenuPopups> m_popups;  // the open menus' windows
  // Controls let go while one of them runs (a call, or a message pump that
  // may hold a nested loop of a menu): released once none does.
  std::vector<std::unique_ptr<Embedded>> m_released;
  int m_busy = 0;
  guint m_pump = 0;
  guint m_compose = 0;
  gint64 m_composed = 0;  // when it last ran
  bool m_registered = false;
  MenuTracking* m_tracking = nullptr;  // the menu whose loop runs
  bool m_ending = false;
};
