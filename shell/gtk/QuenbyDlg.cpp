#include "shell/gtk/QuenbyDlg.h"

#include <unistd.h>

#include <climits>

#include "desktop/DesktopOpen.h"
#include "desktop/GtkDialogs.h"
#include "shell/ShellStartup.h"
#include "shell/bridge/ControlBridge.h"
#include "shell/gtk/ShellTestHook.h"

namespace {

// The size the window takes when it is restored from maximised.
constexpr int kRestoredWidth = 1168;
constexpr int kRestoredHeight = 679;
constexpr int kMinWidth = 800;
constexpr int kMinHeight = 570;

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

}  // namespace

// Closing the window: the hook goes first, while the window and view it
// watches are still alive, then the controls of the page.
void CQuenbyDlg::OnDestroy(GtkWidget*, gpointer self) {
  auto* dlg = static_cast<CQuenbyDlg*>(self);
  dlg->m_testHook.reset();
  SetDialogProvider(nullptr);
  SetShellHandler(nullptr);
  dlg->m_controls.reset();
  gtk_main_quit();
}

// The controls' keyboard hooks see every key first, as on the browser's
// thread; then Escape and Enter are dropped.
gboolean CQuenbyDlg::OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer self) {
  auto* dlg = static_cast<CQuenbyDlg*>(self);
  if (dlg->m_controls) dlg->m_controls->KeyHook(key);
  return dlg->PreTranslateMessage(key) ? TRUE : FALSE;
}

gboolean CQuenbyDlg::OnKeyRelease(GtkWidget*, GdkEventKey* key, gpointer self) {
  auto* dlg = static_cast<CQuenbyDlg*>(self);
  if (dlg->m_controls) dlg->m_controls->KeyHook(key);
  return FALSE;
}

CQuenbyDlg::CQuenbyDlg() = default;
CQuenbyDlg::~CQuenbyDlg() = default;

void CQuenbyDlg::DoModal() {
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  m_view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  // The controls' pictures lie over the page, each at its element.
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(m_view));
  gtk_container_add(GTK_CONTAINER(m_window), overlay);
  // The controls' dialogs are the desktop's file chooser, modal over this
  // window; the pictures and folders they show open in the person's tools.
  SetDialogProvider(GtkDialogs::OnThisThread([this] { return GTK_WINDOW(m_window); }));
  SetShellHandler(OpenWithDesktop);
  // Hosting of controls is enabled before the first page loads.
  m_controls = std::make_unique<ControlBridge>(m_view, GTK_OVERLAY(overlay), FolderOf(ProgramPath()));
  g_signal_connect(m_window, "destroy", G_CALLBACK(OnDestroy), this);
  // Connected before the window's own handler, which hands keys on to the page.
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKeyRelease), this);
  OnInitDialog();
  gtk_widget_show_all(m_window);
  gtk_main();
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
  m_testHook = ShellTestHook::FromEnvironment(window, m_view, m_controls.get());
  NavigatePage(start.page.c_str());
  return TRUE;
}

int CQuenbyDlg::NavigatePage(const char* page) {
  if (page == nullptr) return 0;
  webkit_web_view_load_uri(m_view, PageUrl(m_strFolder, page).c_str());
  return 1;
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
