#include "shell/gtk/QuenbyDlg.h"

#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "desktop/DesktopOpen.h"
#include "desktop/GtkDialogs.h"
#include "shell/PageSet.h"
#include "shell/ShellStartup.h"
#include "shell/bridge/ControlBridge.h"
#include "shell/gtk/PageStoppedView.h"
#include "shell/gtk/ShellTestHook.h"

namespace {

// The size the window takes when it is restored from maximised.
constexpr int kRestoredWidth = 1168;
constexpr int kRestoredHeight = 679;
constexpr int kMinWidth = 800;
constexpr int kMinHeight = 570;
// More than the view ever has on its way to the page at once.
constexpr std::size_t kKeysRemembered = 16;

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

// The window goes: the hook first, while the window and view it watches
// are still alive, then the controls of the page (a worker of theirs may
// still be asking for a dialog until they have stopped), then the
// dialogs.
void CQuenbyDlg::OnDestroy(GtkWidget*, gpointer self) {
  auto* dlg = static_cast<CQuenbyDlg*>(self);
  dlg->m_testHook.reset();
  dlg->m_stopped.reset();
  dlg->m_controls.reset();
  SetDialogProvider(nullptr);
  SetShellHandler(nullptr);
  dlg->m_window = nullptr;
  if (gtk_main_level() > 0) gtk_main_quit();
}

// Runs inside whatever loop is on the stack: a menu's, a dialog's, a
// page's call. Nothing is freed here; each loop ends as if dismissed,
// then the main loop.
void CQuenbyDlg::Close() {
  if (m_closing) return;
  m_closing = true;
  if (m_controls) m_controls->EndMenus();
  if (m_dialogs) m_dialogs->EndAll();
  gtk_main_quit();
}

void CQuenbyDlg::OnPageEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  auto* dlg = static_cast<CQuenbyDlg*>(self);
  if (dlg->m_dialogs) dlg->m_dialogs->CancelOpen();
}

gboolean CQuenbyDlg::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<CQuenbyDlg*>(self)->Close();
  return TRUE;
}

// The controls' keyboard hooks see every key first, as on the browser's
// thread; then Escape and Enter are dropped.
gboolean CQuenbyDlg::OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer self) {
  auto* dlg = static_cast<CQuenbyDlg*>(self);
  if (dlg->m_controls) dlg->m_controls->KeyHook(key);
  if (dlg->m_stopped && dlg->m_stopped->TakeKey(key)) return TRUE;
  if (dlg->PreTranslateMessage(key)) return TRUE;
  dlg->Given(key);
  return FALSE;
}

gboolean CQuenbyDlg::OnKeyRelease(GtkWidget*, GdkEventKey* key, gpointer self) {
  auto* dlg = static_cast<CQuenbyDlg*>(self);
  if (dlg->m_controls) dlg->m_controls->KeyHook(key);
  dlg->Given(key);
  return FALSE;
}

void CQuenbyDlg::Given(const GdkEventKey* key) {
  m_given.push_back(GivenKey{key->type, key->keyval, key->hardware_keycode, key->time});
  if (m_given.size() > kKeysRemembered) m_given.pop_front();
}

// The view sends each key to its page and waits for the answer; one the page
// did not use comes back through GTK, for the window's own handling, and the
// view lets the next key it sees pass unsent. When a dialog opened meanwhile
// (one asked for from a worker opens at any moment), the key comes back to
// the dialog through its grab: the view would then pass, and so lose, the
// page's next key. Only a key the view was given goes back; any other key
// of this window stays held off by the dialog.
bool CQuenbyDlg::TakeBackKey(GdkEventKey* key) {
  GtkWidget* addressed = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(key));
  if (!m_window || !addressed || gtk_widget_get_toplevel(addressed) != m_window) return false;
  auto it = std::find_if(m_given.begin(), m_given.end(), [key](const GivenKey& g) {
    return g.type == key->type && g.keyval == key->keyval && g.keycode == key->hardware_keycode && g.time == key->time;
  });
  if (it == m_given.end()) return false;
  m_given.erase(it);
  gtk_widget_event(GTK_WIDGET(m_view), reinterpret_cast<GdkEvent*>(key));
  return true;
}

CQuenbyDlg::CQuenbyDlg() = default;
CQuenbyDlg::~CQuenbyDlg() {
  for (guint id : m_signals)
    if (id) g_source_remove(id);
}

gboolean CQuenbyDlg::OnEndSignal(gpointer self) {
  static_cast<CQuenbyDlg*>(self)->Close();
  return G_SOURCE_CONTINUE;
}

gboolean CQuenbyDlg::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) {
  auto* dlg = static_cast<CQuenbyDlg*>(self);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string url = uri ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    if (!dlg->m_ownLoad.empty() && url == dlg->m_ownLoad) {
      dlg->m_ownLoad.clear();
      return FALSE;
    }
    // A frame's empty document is nobody's page.
    if (InPageSet(dlg->m_strFolder, url) || url == "about:blank" || url == "about:srcdoc") return FALSE;
  }
  // Only a link the person followed goes to their browser: no page opens one
  // by itself. GIO hands the address to the desktop's handler, no shell.
  const bool web = g_str_has_prefix(url.c_str(), "http://") || g_str_has_prefix(url.c_str(), "https://");
  if (web && webkit_navigation_action_is_user_gesture(action)) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      g_warning("corvane: cannot open %s in the browser: %s", url.c_str(), error ? error->message : "");
      g_clear_error(&error);
    }
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void CQuenbyDlg::DoModal() {
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  m_view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  // The controls' pictures lie over the page, each at its element.
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(m_view));
  // The page, or the notice that stands in for it once its web process ended.
  m_stack = GTK_STACK(gtk_stack_new());
  gtk_stack_add_named(m_stack, overlay, "page");
  gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_stack));
  // The controls' dialogs are the desktop's file chooser, modal over this
  // window; the pictures and folders they show open in the person's tools.
  m_dialogs = GtkDialogs::OnThisThread([this] { return GTK_WINDOW(m_window); },
                                       [this](GdkEventKey* key) { return TakeBackKey(key); });
  SetDialogProvider(m_dialogs);
  SetShellHandler(OpenWithDesktop);
  // Hosting of controls is enabled before the first page loads.
  m_controls = std::make_unique<ControlBridge>(m_view, GTK_OVERLAY(overlay), FolderOf(ProgramPath()));
  g_signal_connect(m_window, "destroy", G_CALLBACK(OnDestroy), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  // Connected before the window's own handler, which hands keys on to the page.
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKeyRelease), this);
  g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(OnPageEnded), this);
  const int ends[] = {SIGTERM, SIGINT, SIGHUP};
  for (int i = 0; i < 3; ++i) m_signals[i] = g_unix_signal_add(ends[i], OnEndSignal, this);
  OnInitDialog();
  gtk_widget_show_all(m_window);
  gtk_main();
  // Closed: no loop is left on the stack. The socket's folder goes with
  // the controls.
  if (m_window) gtk_widget_destroy(m_window);
}

BOOL CQuenbyDlg::OnInitDialog() {
  ShellStartup start = DecideStartup(ProgramPath());
  m_strFolder = start.folder;
  m_strWindowText = start.windowText;
  m_strUIType = start.uiType;

  GtkWindow* window = GTK_WINDOW(m_window);
  gtk_window_set_title(window, m_strWindowText.c_str());
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_default_size(window, kRestoredWidth, kRestoredHeight);
  GdkGeometry geometry = {};
  OnGetMinMaxInfo(&geometry);
  gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_window_maximize(window);
  const auto open = [this](const std::string& url) { OpenAddress(url); };
  m_stopped = std::make_unique<PageStoppedView>(m_view, m_stack, start.url, open);
  m_testHook = ShellTestHook::FromEnvironment(window, m_view, m_controls.get(), m_stopped.get(), open);
  NavigatePage(start.page.c_str());
  return TRUE;
}

int CQuenbyDlg::NavigatePage(const char* page) {
  if (page == nullptr) return 0;
  OpenAddress(PageUrl(m_strFolder, page));
  return 1;
}

void CQuenbyDlg::OpenAddress(const std::string& url) {
  m_ownLoad = url;
  webkit_web_view_load_uri(m_view, url.c_str());
}

void CQuenbyDlg::OnGetMinMaxInfo(GdkGeometry* info) {
  info->min_width = kMinWidth;
  info->min_height = kMinHeight;
}

BOOL CQuenbyDlg::PreTranslateMessage(const GdkEventKey* key) {
  switch (key->keyval) {
    case GDK_KEY_Escape:
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return TRUE;
    default:
      return FALSE;
  }
}
