#include "shell/bridge/ControlBridge.h"

#include <unistd.h>

#include <utility>

#include "platform/Dc.h"  // SetScreenMetrics
#include "platform/Input.h"
#include "platform/MenuTrack.h"
#include "platform/Surface.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "shell/bridge/ControlView.h"
#include "shell/bridge/FullScreenView.h"
#include "shell/PageSet.h"
#include "shell/bridge/KeyMap.h"
#include "shell/bridge/MenuPopups.h"
#include "site/ControlSite.h"

namespace {

// The control's class, as pages name it in <object classid="clsid:...">.
const CLSID kKxVideoClass{0x6B1C2A41, 0x8D3E, 0x4F52, {0x9A, 0x17, 0x3C, 0x5E, 0x21, 0xB0, 0x7D, 0x01}};
constexpr char kControlLibrary[] = "libKxVideo.so";
constexpr char kExtensionFolder[] = "corvane-extensions";
// The display's rate: what the controls draw is shown at most this often.
constexpr gint64 kFrameUs = 16000;
// Only when the platform gives no wake-up: the controls are pumped this often.
constexpr guint kPumpEveryMs = 16;
// More than any page needs; a page that embeds more gets no more.
constexpr std::size_t kMaxControlsPerLine = 64;
// The page's own message for its new token (shell/webext).
constexpr char kTokenMessage[] = "corvane-token";

LRESULT PageWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

RECT RectOf(const Json::Value& v) {
  auto at = [&](Json::ArrayIndex i) {
    const Json::Value& x = v.isArray() && v.size() == 4 ? v[i] : Json::Value();
    // Far beyond any screen: a page cannot make a window of absurd size.
    const double d = x.isNumeric() ? x.asDouble() : 0;
    return static_cast<LONG>(d < -100000 ? -100000 : d > 100000 ? 100000 : d);
  };
  const LONG w = std::max<LONG>(0, at(2)), h = std::max<LONG>(0, at(3));
  return RECT{at(0), at(1), at(0) + std::min<LONG>(w, 16384), at(1) + std::min<LONG>(h, 16384)};
}

}  // namespace

struct ControlBridge::Embedded {
  guint64 document = 0;
  std::unique_ptr<ControlSite> site;  // null when the control could not be made
  std::unique_ptr<ControlView> view;
  int calls = 0;  // the page's SendMsgToPlugin calls that reached it
  ~Embedded() {
    view.reset();  // nothing draws it once it goes
    site.reset();
  }
};

ControlBridge::ControlBridge(WebKitWebView* view, GtkOverlay* overlay, const std::string& folder)
    : m_view(view),
      m_overlay(overlay),
      m_folder(folder),
      m_server({[this](BridgeServer::ConnectionId c, const Json::Value& m) { OnMessage(c, m); },
                [this](BridgeServer::ConnectionId c) { OnClosed(c); }}) {
  std::string error;
  if (!m_server.Listen(&error)) g_warning("corvane: pages cannot embed the video control: %s", error.c_str());
  g_signal_connect(webkit_web_view_get_context(view), "initialize-web-extensions", G_CALLBACK(OnInitializeExtensions),
                   this);
  g_signal_connect(overlay, "get-child-position", G_CALLBACK(ControlView::ChildPosition), nullptr);
  // Full screen covers the real screen.
  GdkWindow* screen = gdk_get_default_root_window();
  const int cx = gdk_window_get_width(screen), cy = gdk_window_get_height(screen);
  SetScreenMetrics(cx, cy, 96);
  WindowParams params;
  params.rect = {0, 0, cx, cy};
  params.text = u"Corvane";
  params.className = "CorvanePage";
  m_page = CreatePlatformWindow(params, PageWindowProc);
  // The control's popup menus open over the page and take the person's
  // mouse while the program's own loop runs. As the system's menus do, a
  // press anywhere outside the control's views closes the menu and goes no
  // further; Escape, the window losing the focus or being closed close it
  // too (closing would otherwise wait for the menu's loop for good).
  m_popups = std::make_unique<MenuPopups>(GTK_WIDGET(view));
  SetMenuChooser([this](MenuTracking& menu) { TrackMenu(menu); });
  g_signal_connect(view, "user-message-received", G_CALLBACK(OnUserMessage), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnPageEnded), this);
  WatchControls();
}

bool ControlBridge::MenuOpen() const { return !OpenMenuWindows().empty(); }

// Each open menu shows in a window of its own over the program (sub-menus
// come and go with the mouse), never cut at its control's edge.
void ControlBridge::TrackMenu(MenuTracking& menu) {
  if (m_ending) return menu.Dismiss();
  MenuTracking* outer = std::exchange(m_tracking, &menu);
  gdk_event_handler_set(MenuEvent, &menu, nullptr);
  while (menu.IsOpen()) {
    m_popups->Sync();
    gtk_main_iteration();
  }
  m_popups->Clear();
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  m_tracking = outer;
}

void ControlBridge::EndMenus() {
  m_ending = true;
  if (m_tracking) m_tracking->Dismiss();
}

void ControlBridge::OnPageEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  auto* bridge = static_cast<ControlBridge*>(self);
  if (bridge->m_tracking) bridge->m_tracking->Dismiss();
}

void ControlBridge::MenuEvent(GdkEvent* event, gpointer data) {
  auto* menu = static_cast<MenuTracking*>(data);
  GtkWidget* widget = gtk_get_event_widget(event);
  const bool overControl =
      widget && (g_object_get_data(G_OBJECT(widget), "kx-control-view") || MenuPopups::IsMenuWidget(widget));
  if ((event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS ||
       event->type == GDK_BUTTON_RELEASE) &&
      !overControl) {
    if (event->type == GDK_BUTTON_PRESS) menu->Dismiss();
    return;
  }
  if (event->type == GDK_KEY_PRESS && event->key.keyval == GDK_KEY_Escape) {
    menu->Dismiss();
    return;
  }
  if ((event->type == GDK_FOCUS_CHANGE && !event->focus_change.in) || event->type == GDK_DELETE) menu->Dismiss();
  gtk_main_do_event(event);
}

ControlBridge::~ControlBridge() {
  // The lines go first, while what their handler touches is still here;
  // the web processes hear that Corvane ends, not that a line broke.
  m_server.EndAll();
  SetMenuChooser(nullptr);
  g_signal_handlers_disconnect_by_data(m_view, this);
  g_source_remove(m_pump);
  if (m_compose) g_source_remove(m_compose);
  m_fullScreen.reset();
  m_controls.clear();
  m_released.clear();
  PumpMessages();
  DestroyWindow(m_page);
}

void ControlBridge::OnInitializeExtensions(WebKitWebContext* context, gpointer self) {
  auto* bridge = static_cast<ControlBridge*>(self);
  const std::string folder = bridge->m_folder + kExtensionFolder;
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  // Each web process its own token.
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(ss)", bridge->m_server.Path().c_str(), bridge->m_server.IssueToken().c_str()));
}

gboolean ControlBridge::OnUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  auto* bridge = static_cast<ControlBridge*>(self);
  if (g_strcmp0(webkit_user_message_get_name(message), kTokenMessage) != 0) return FALSE;
  // Only a web process of this view sends its messages here.
  webkit_user_message_send_reply(
      message, webkit_user_message_new(kTokenMessage, g_variant_new("(ss)", bridge->m_server.Path().c_str(),
                                                                    bridge->m_server.IssueToken().c_str())));
  return TRUE;
}

void ControlBridge::OnMessage(BridgeServer::ConnectionId from, const Json::Value& m) {
  const std::string op = m["op"].isString() ? m["op"].asString() : "";
  if (op == "call") return Call(from, m);
  if (op == "document") return OnDocument(from, m);
  if (op == "create") return Create(from, m);
  const Key key{from, m["el"].isNumeric() ? m["el"].asDouble() : -1};
  auto it = m_controls.find(key);
  if (it == m_controls.end()) return;
  if (op == "remove") return Remove(key);
  if (op == "rect" && it->second->view) it->second->view->Place(RectOf(m["rect"]), m["visible"].asBool());
  if (op == "rect" && it->second->site) {
    const RECT r = RectOf(m["rect"]);
    it->second->site->Move(r);
  }
}

bool ControlBridge::CurrentDocument(BridgeServer::ConnectionId from, const Json::Value& m) {
  if (!m["page"].isUInt64() || m["page"].asUInt64() != webkit_web_view_get_page_id(m_view)) return false;
  if (!m["doc"].isUInt64()) return false;
  return m["doc"].asUInt64() == m_documents[from].serial;
}

// Only the page of this view, and only forward: a new document (or one
// shown again) lets the controls of the one before go. Whether it may have
// controls is decided here, from its address.
void ControlBridge::OnDocument(BridgeServer::ConnectionId from, const Json::Value& m) {
  if (!m["page"].isUInt64() || m["page"].asUInt64() != webkit_web_view_get_page_id(m_view)) return;
  if (!m["doc"].isUInt64() || m["doc"].asUInt64() < m_documents[from].serial) return;
  Document& doc = m_documents[from];
  doc.serial = m["doc"].asUInt64();
  doc.own = m["url"].isString() && InPageSet(m_folder, m["url"].asString());
  RemoveWhere(from, doc.serial);
}

std::string ControlBridge::CreateRefusal(BridgeServer::ConnectionId from, const Json::Value& m) const {
  const Key key{from, m["el"].isNumeric() ? m["el"].asDouble() : -1};
  auto doc = m_documents.find(from);
  if (!m["page"].isUInt64() || m["page"].asUInt64() != webkit_web_view_get_page_id(m_view) ||
      doc == m_documents.end() || !m["doc"].isUInt64() || m["doc"].asUInt64() != doc->second.serial)
    return "this page has gone";
  if (!doc->second.own) return "only the program's own pages may embed the control; this page is not one of them";
  if (m_controls.count(key)) return "this element has its control already";
  std::size_t mine = 0;
  for (const auto& c : m_controls) mine += c.first.first == from;
  if (mine >= kMaxControlsPerLine) return "a page can hold at most 64 controls at once";
  return "";
}

void ControlBridge::Create(BridgeServer::ConnectionId from, const Json::Value& m) {
  const Key key{from, m["el"].isNumeric() ? m["el"].asDouble() : -1};
  Json::Value answer;
  answer["op"] = "answer";
  const std::string refusal = CreateRefusal(from, m);
  if (!refusal.empty()) {
    answer["error"] = refusal;
    m_server.Send(from, answer);
    return;
  }
  auto e = std::make_unique<Embedded>();
  e->document = m["doc"].asUInt64();
  const RECT rect = RectOf(m["rect"]);
  const double el = key.second;
  auto onEvent = [this, from, el](DISPID id, const std::u16string& text) {
    Json::Value event;
    event["op"] = "event";
    event["el"] = el;
    event["name"] = id == ControlSite::kSendImgDataToWeb ? "SendImgDataToWeb" : "SendMsgToWeb";
    event["text"] = Utf8FromUtf16(text);
    m_server.SendEvent(from, el, event);
  };
  e->site = ControlSite::Create(kKxVideoClass, m_page, rect, onEvent);
  // A desktop without the control registered yet: the one beside the program.
  if (!e->site && !m_registered) {
    m_registered = true;
    const std::string library = m_folder + kControlLibrary;
    if (access(library.c_str(), R_OK) == 0 && SUCCEEDED(RegisterServerLibrary(library)))
      e->site = ControlSite::Create(kKxVideoClass, m_page, rect, onEvent);
  }
  if (!e->site) {
    g_warning("corvane: the video control could not be created; is it registered?");
    answer["error"] = "the video control could not be created";
    m_server.Send(from, answer);
    return;
  }
  e->view = std::make_unique<ControlView>(e->site->Window(), [this] { ScheduleCompose(); });
  gtk_overlay_add_overlay(m_overlay, e->view->Widget());
  e->view->Place(rect, m["visible"].asBool());
  m_controls[key] = std::move(e);
  m_server.Send(from, answer);
}

void ControlBridge::Call(BridgeServer::ConnectionId from, const Json::Value& m) {
  Json::Value answer;
  answer["op"] = "answer";
  const Key key{from, m["el"].isNumeric() ? m["el"].asDouble() : -1};
  auto it = m_controls.find(key);
  if (it == m_controls.end() || it->second->document != m_documents[from].serial) {
    answer["error"] = "this control was removed from the page";
  } else if (!m["text"].isString()) {
    answer["error"] = "SendMsgToPlugin takes a text";
  } else {
    // The control may be let go while it answers (a nested loop of a menu
    // or dialog): it lives on in m_released until nothing runs.
    ControlSite* site = it->second->site.get();
    ++it->second->calls;
    std::u16string text;
    bool isNull = true;
    ++m_busy;
    const HRESULT hr = site->SendMsgToPlugin(Utf16FromUtf8(m["text"].asString()), &text, &isNull);
    --m_busy;
    if (FAILED(hr)) answer["error"] = "the control refused the call";
    else if (text.size() > wire::kMaxMessage / 3)  // as UTF-8 and escaped, it might not fit the line
      answer["error"] = "the control's answer is too large to pass to the page";
    else answer["text"] = isNull ? Json::Value() : Json::Value(Utf8FromUtf16(text));
  }
  m_server.Send(from, answer);
  if (m_busy == 0) m_released.clear();
}

void ControlBridge::Remove(const Key& key) {
  auto it = m_controls.find(key);
  if (it == m_controls.end()) return;
  std::unique_ptr<Embedded> e = std::move(it->second);
  m_controls.erase(it);
  if (m_busy > 0) m_released.push_back(std::move(e));
}

void ControlBridge::RemoveWhere(BridgeServer::ConnectionId from, guint64 olderThan) {
  std::vector<Key> gone;
  for (const auto& [key, e] : m_controls)
    if (key.first == from && e->document < olderThan) gone.push_back(key);
  for (const Key& key : gone) Remove(key);
}

void ControlBridge::OnClosed(BridgeServer::ConnectionId from) {
  RemoveWhere(from, ~guint64{0});
  m_documents.erase(from);
}

void ControlBridge::KeyHook(const GdkEventKey* key) {
  if (m_controls.empty()) return;
  if (const int vk = VirtualKeyOf(key->keyval)) InjectKey(static_cast<WPARAM>(vk), key->type == GDK_KEY_RELEASE);
}

std::vector<RECT> ControlBridge::ControlRects() const {
  std::vector<RECT> rects;
  for (const auto& [key, e] : m_controls)
    if (e->view && gtk_widget_get_visible(e->view->Widget())) rects.push_back(e->view->Rect());
  return rects;
}

int ControlBridge::CallCount() const {
  int calls = 0;
  for (const auto& [key, e] : m_controls) calls += e->calls;
  return calls;
}

bool ControlBridge::FullScreen() const { return m_fullScreen != nullptr; }

gboolean ControlBridge::OnPump(gpointer self) {
  auto* bridge = static_cast<ControlBridge*>(self);
  ++bridge->m_busy;
  PumpMessages();
  --bridge->m_busy;
  if (bridge->m_busy == 0) bridge->m_released.clear();
  bridge->FollowFullScreen();
  bridge->ScheduleCompose();
  return G_SOURCE_CONTINUE;
}

// The platform's wake-up says when the controls have work; an idle
// Corvane sleeps.
void ControlBridge::WatchControls() {
  const int fd = MessageQueueWakeupFd();
  if (fd >= 0) m_pump = g_unix_fd_add(fd, G_IO_IN, OnWake, this);
  else m_pump = g_timeout_add(kPumpEveryMs, OnPump, this);
}

gboolean ControlBridge::OnWake(gint, GIOCondition, gpointer self) { return OnPump(self); }

void ControlBridge::FollowFullScreen() {
  HWND full = FullScreenView::Find(m_page);
  if (m_fullScreen && m_fullScreen->Window() != full) m_fullScreen.reset();
  if (full && !m_fullScreen)
    m_fullScreen = std::make_unique<FullScreenView>(
        full, [](const GdkEventKey* key, void* b) { static_cast<ControlBridge*>(b)->KeyHook(key); }, this,
        // Closed by the desktop: back into the page, as Escape does.
        [] {
          InjectKey(VK_ESCAPE, false);
          InjectKey(VK_ESCAPE, true);
        },
        [this] { ScheduleCompose(); });
}

// Looks for what changed at most once a frame, so that many pictures
// arriving cost one look.
void ControlBridge::ScheduleCompose() {
  if (m_compose) return;
  const gint64 since = g_get_monotonic_time() - m_composed;
  const guint wait = since >= kFrameUs ? 0 : static_cast<guint>((kFrameUs - since + 999) / 1000);
  m_compose = g_timeout_add(wait, OnCompose, this);
}

gboolean ControlBridge::OnCompose(gpointer self) {
  auto* bridge = static_cast<ControlBridge*>(self);
  bridge->m_compose = 0;
  bridge->m_composed = g_get_monotonic_time();
  TakeDisplayDamage();  // looked at now: the next change wakes again
  for (auto& [key, e] : bridge->m_controls)
    if (e->view) e->view->Refresh();
  if (bridge->m_fullScreen) bridge->m_fullScreen->Refresh();
  bridge->m_popups->Invalidate();
  return G_SOURCE_REMOVE;
}