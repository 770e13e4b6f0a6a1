#include "shell/gtk/ShellTestHook.h"

#include <glib-unix.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "shell/bridge/ControlBridge.h"

namespace {

// Time for the page to be painted after it has loaded.
constexpr guint kPaintDelayMs = 1000;
constexpr guint kStateEveryMs = 200;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// One line per value: keep line breaks of titles out of the format.
std::string OneLine(const char* text) {
  std::string s = text ? text : "";
  for (auto& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// Pixels much darker than a page background: text was drawn when there are many.
long DarkPixels(GdkPixbuf* picture) {
  const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  long dark = 0;
  for (int y = 0; y < gdk_pixbuf_get_height(picture); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(picture); ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      if (p[0] + p[1] + p[2] < 3 * 96) ++dark;
    }
  return dark;
}

}  // namespace

std::unique_ptr<ShellTestHook> ShellTestHook::FromEnvironment(GtkWindow* window, WebKitWebView* view,
                                                              const ControlBridge* controls) {
  std::string state = Env("CORVANE_TEST_STATE"), shot = Env("CORVANE_TEST_SHOT");
  if (state.empty() && shot.empty()) return nullptr;
  return std::make_unique<ShellTestHook>(window, view, controls, state, shot);
}

ShellTestHook::ShellTestHook(GtkWindow* window, WebKitWebView* view, const ControlBridge* controls,
                             std::string statePath, std::string shotPath)
    : m_window(window),
      m_view(view),
      m_controls(controls),
      m_statePath(std::move(statePath)),
      m_shotPath(std::move(shotPath)) {
  m_loadHandler = g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  if (!m_statePath.empty()) m_stateTimer = g_timeout_add(kStateEveryMs, OnStateTimer, this);
  if (!m_shotPath.empty()) m_shotSignal = g_unix_signal_add(SIGUSR1, OnShotSignal, this);
}

ShellTestHook::~ShellTestHook() {
  if (m_stateTimer) g_source_remove(m_stateTimer);
  if (m_shotTimer) g_source_remove(m_shotTimer);
  if (m_shotSignal) g_source_remove(m_shotSignal);
  if (m_loadHandler) g_signal_handler_disconnect(m_view, m_loadHandler);
}

void ShellTestHook::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* hook = static_cast<ShellTestHook*>(self);
  if (event != WEBKIT_LOAD_FINISHED || hook->m_loaded) return;
  hook->m_loaded = true;
  if (!hook->m_shotPath.empty()) hook->m_shotTimer = g_timeout_add(kPaintDelayMs, OnShotTimer, hook);
}

gboolean ShellTestHook::OnShotTimer(gpointer self) {
  auto* hook = static_cast<ShellTestHook*>(self);
  hook->m_shotTimer = 0;
  TakeShot(hook);
  return G_SOURCE_REMOVE;
}

gboolean ShellTestHook::OnShotSignal(gpointer self) {
  TakeShot(static_cast<ShellTestHook*>(self));
  return G_SOURCE_CONTINUE;
}

void ShellTestHook::TakeShot(ShellTestHook* hook) {
  GdkWindow* screen = gdk_get_default_root_window();
  GdkPixbuf* picture =
      gdk_pixbuf_get_from_window(screen, 0, 0, gdk_window_get_width(screen), gdk_window_get_height(screen));
  if (picture) {
    hook->m_darkPixels = DarkPixels(picture);
    if (gdk_pixbuf_save(picture, hook->m_shotPath.c_str(), "png", nullptr, nullptr)) ++hook->m_shots;
    g_object_unref(picture);
  }
}

gboolean ShellTestHook::OnStateTimer(gpointer self) {
  static_cast<ShellTestHook*>(self)->WriteState();
  return G_SOURCE_CONTINUE;
}

void ShellTestHook::WriteState() const {
  int width = 0, height = 0;
  gtk_window_get_size(m_window, &width, &height);
  std::string temp = m_statePath + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "title=" << OneLine(gtk_window_get_title(m_window)) << '\n'
        << "uri=" << OneLine(webkit_web_view_get_uri(m_view)) << '\n'
        << "page_title=" << OneLine(webkit_web_view_get_title(m_view)) << '\n'
        << "loaded=" << m_loaded << '\n'
        << "width=" << width << '\n'
        << "height=" << height << '\n'
        << "maximized=" << (gtk_window_is_maximized(m_window) ? 1 : 0) << '\n'
        << "dark_pixels=" << m_darkPixels << '\n'
        << "shots=" << m_shots << '\n'
        << "controls=" << (m_controls ? m_controls->ControlCount() : 0) << '\n'
        << "fullscreen=" << (m_controls && m_controls->FullScreen() ? 1 : 0) << '\n';
  }
  std::rename(temp.c_str(), m_statePath.c_str());
}
