/*
 * Lets a test outside the process watch and steer the window through files and signals. A
 * screenshot is measured as it is taken and the results are kept in members; the state timer
 * writes them out later, together with values read live from the window, the view and the
 * controls. Timers, signals and load events all arrive as callbacks of the GTK main loop, so the
 * members need no lock. The window, view, controls and notice are borrowed pointers, so the hook
 * has to be destroyed before them.
 */
#include "shell/gtk/ShellTestHook.h"

#include <glib-unix.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>

#include "shell/bridge/ControlBridge.h"
#include "shell/gtk/PageStoppedView.h"

namespace {

// Time for the page to be painted after it has loaded.
constexpr guint kPaintDelayMs = 1000;
constexpr guint kStateEveryMs = 200;

std::string Env(const char* name) {
  // An unset variable and an empty one give the same result. The null has to be caught here, as a
  // std::string cannot be made from it.
  const char* v = std::getenv(name);
  return v ? v : "";
}

// One line per value: keep line breaks of titles out of the format.
std::string OneLine(const char* text) {
  // WebKit gives null for a title or address it does not have yet; that becomes an empty value.
  // Each break turns into one space, so "a\r\nb" keeps its length.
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
      // The limit is on the sum, 288: a pixel of 100, 90, 90 (280) counts as dark, one of 96, 96,
      // 96 does not.
      if (p[0] + p[1] + p[2] < 3 * 96) ++dark;
    }
  return dark;
}

// The pure green the sample pages select panes with.
bool SelectionGreen(const guchar* p) { return p[0] < 40 && p[1] > 200 && p[2] < 40; }

// What one rectangle of a screenshot shows: a hash of its pixels, the box
// of its selection-green pixels, and how many pixels are near white (text
// drawn in white).
struct Seen {
  unsigned long long hash = 1469598103934665603ull;
  // The box starts inside out, so the first green pixel sets all four sides. gx1 still at -1 means
  // that no green was found. The far sides are inclusive, and the coordinates are the picture's,
  // not the rectangle's.
  int gx0 = 1 << 30, gy0 = 1 << 30, gx1 = -1, gy1 = -1;
  long white = 0;
};

Seen Look(GdkPixbuf* picture, int x, int y, int w, int h) {
  const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  Seen seen;
  // The rectangle is clipped to the picture: x = -10 with w = 30 reads columns 0 to 19. One wholly
  // outside reads nothing and leaves the starting values, the hash included.
  for (int row = std::max(0, y); row < std::min(y + h, gdk_pixbuf_get_height(picture)); ++row)
    for (int col = std::max(0, x); col < std::min(x + w, gdk_pixbuf_get_width(picture)); ++col) {
      const guchar* p = pixels + row * stride + col * channels;
      // Each step depends on the one before, so the same colours in another order normally give
      // another hash. Only the three colour channels go in, and the unsigned product wraps by
      // definition.
      for (int c = 0; c < 3; ++c) seen.hash = (seen.hash ^ p[c]) * 1099511628211ull;
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++seen.white;
      if (!SelectionGreen(p)) continue;
      seen.gx0 = std::min(seen.gx0, col), seen.gy0 = std::min(seen.gy0, row);
      seen.gx1 = std::max(seen.gx1, col), seen.gy1 = std::max(seen.gy1, row);
    }
  return seen;
}

std::string Four(int a, int b, int c, int d) {
  return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
}

// What a screenshot shows inside one control's screen rectangle.
std::string DescribeControl(GdkPixbuf* picture, int n, int x, int y, int w, int h) {
  const Seen seen = Look(picture, x, y, w, h);
  const std::string name = "control" + std::to_string(n);
  return name + "=" + Four(x, y, w, h) + "\n" + name + "_hash=" + std::to_string(seen.hash) + "\n" + name +
         "_green=" + (seen.gx1 >= 0 ? Four(seen.gx0, seen.gy0, seen.gx1, seen.gy1) : "") + "\n";
}

// The rectangles x,y,w,h the test asks about, one a line of FILE.probes.
std::vector<std::string> Probes(GdkPixbuf* picture, const std::string& path) {
  // Numbers follow the accepted lines, not the file's: a line without four numbers is skipped and
  // uses up no K. A file that cannot be opened gives an empty list.
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  int x = 0, y = 0, w = 0, h = 0;
  while (std::getline(in, line))
    if (std::sscanf(line.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) == 4) {
      const Seen seen = Look(picture, x, y, w, h);
      lines.push_back("probe" + std::to_string(lines.size()) + "=" + std::to_string(seen.hash) + "," +
                      std::to_string(seen.white) + "\n");
    }
  return lines;
}

}  // namespace

std::unique_ptr<ShellTestHook> ShellTestHook::FromEnvironment(GtkWindow* window, WebKitWebView* view,
                                                              ControlBridge* controls, const PageStoppedView* stopped,
                                                              Opener open) {
  std::string state = Env("CORVANE_TEST_STATE"), shot = Env("CORVANE_TEST_SHOT");
  // Either variable alone is enough; with neither the caller gets a null pointer and no timer or
  // signal is set up.
  if (state.empty() && shot.empty()) return nullptr;
  return std::make_unique<ShellTestHook>(window, view, controls, stopped, std::move(open), state, shot);
}

ShellTestHook::ShellTestHook(GtkWindow* window, WebKitWebView* view, ControlBridge* controls,
                             const PageStoppedView* stopped, Opener open, std::string statePath, std::string shotPath)
    : m_window(window),
      m_view(view),
      m_controls(controls),
      m_stopped(stopped),
      m_open(std::move(open)),
      m_statePath(std::move(statePath)),
      m_shotPath(std::move(shotPath)) {
  // GLib keeps the bare `this` for each of these, so the object must stay at its address until the
  // destructor has removed them. The signal callbacks run from the main loop, not inside a signal
  // handler, so they may read files and call GTK.
  m_loadHandler = g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  if (!m_statePath.empty()) m_stateTimer = g_timeout_add(kStateEveryMs, OnStateTimer, this);
  if (!m_statePath.empty()) m_openSignal = g_unix_signal_add(SIGUSR2, OnOpenSignal, this);
  if (!m_shotPath.empty()) m_shotSignal = g_unix_signal_add(SIGUSR1, OnShotSignal, this);
}

ShellTestHook::~ShellTestHook() {
  // An id of 0 means the source was never added or has already gone. The handler is disconnected
  // through m_view, which must still be alive here.
  if (m_stateTimer) g_source_remove(m_stateTimer);
  if (m_shotTimer) g_source_remove(m_shotTimer);
  if (m_shotSignal) g_source_remove(m_shotSignal);
  if (m_openSignal) g_source_remove(m_openSignal);
  if (m_loadHandler) g_signal_handler_disconnect(m_view, m_loadHandler);
}

void ShellTestHook::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* hook = static_cast<ShellTestHook*>(self);
  // Only the first finished load counts: later pages start no screenshot of their own, and
  // `loaded` stays 1.
  if (event != WEBKIT_LOAD_FINISHED || hook->m_loaded) return;
  hook->m_loaded = true;
  if (!hook->m_shotPath.empty()) hook->m_shotTimer = g_timeout_add(kPaintDelayMs, OnShotTimer, hook);
}

gboolean ShellTestHook::OnShotTimer(gpointer self) {
  auto* hook = static_cast<ShellTestHook*>(self);
  // Returning G_SOURCE_REMOVE ends this timer, so its id is cleared first; otherwise the
  // destructor would remove a source that no longer exists.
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
  // Without a picture the earlier measurements stay as they were.
  if (picture) {
    hook->m_darkPixels = DarkPixels(picture);
    hook->m_controlLines.clear();
    if (hook->m_controls) {
      int ox = 0, oy = 0, vx = 0, vy = 0;
      GtkWidget* view = GTK_WIDGET(hook->m_view);
      gdk_window_get_origin(gtk_widget_get_window(gtk_widget_get_toplevel(view)), &ox, &oy);
      gtk_widget_translate_coordinates(view, gtk_widget_get_toplevel(view), 0, 0, &vx, &vy);
      int n = 0;
      // Control rectangles count from the view's corner, the picture from the screen's. With the
      // window at 100,50, the view at 0,30 in it and a control from 10,20 to 330,260, the
      // rectangle is 110,100,320,240.
      for (const RECT& r : hook->m_controls->ControlRects())
        hook->m_controlLines.push_back(
            DescribeControl(picture, n++, ox + vx + r.left, oy + vy + r.top, r.right - r.left, r.bottom - r.top));
    }
    if (!hook->m_statePath.empty()) hook->m_probeLines = Probes(picture, hook->m_statePath + ".probes");
    // The count rises only when the file was saved, and after the measurements are set. A test
    // that sees `shots` go up therefore reads values belonging to that picture.
    if (gdk_pixbuf_save(picture, hook->m_shotPath.c_str(), "png", nullptr, nullptr)) ++hook->m_shots;
    g_object_unref(picture);
  }
}

gboolean ShellTestHook::OnOpenSignal(gpointer self) {
  auto* hook = static_cast<ShellTestHook*>(self);
  std::ifstream in(hook->m_statePath + ".open");
  std::string uri;
  // Only the first line is read. With no file or an empty line nothing happens, and the signal
  // stays connected for the next try.
  if (!std::getline(in, uri) || uri.empty()) return G_SOURCE_CONTINUE;
  if (uri == "break-lines") {
    if (hook->m_controls) hook->m_controls->BreakLines();
  } else if (uri == "end-web-process") {
    webkit_web_view_terminate_web_process(hook->m_view);
  } else if (hook->m_open) {
    hook->m_open(uri);
  }
  return G_SOURCE_CONTINUE;
}

gboolean ShellTestHook::OnStateTimer(gpointer self) {
  static_cast<ShellTestHook*>(self)->WriteState();
  return G_SOURCE_CONTINUE;
}

void ShellTestHook::WriteState() const {
  int width = 0, height = 0;
  gtk_window_get_size(m_window, &width, &height);
  // The text goes to a second file beside the real one and is renamed over it, so a reader finds
  // either the old state or the new one, not half of one. The inner block closes the stream, and
  // so flushes it, before the rename.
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
        << "calls=" << (m_controls ? m_controls->CallCount() : 0) << '\n'
        << "fullscreen=" << (m_controls && m_controls->FullScreen() ? 1 : 0) << '\n'
        << "menu=" << (m_controls && m_controls->MenuOpen() ? 1 : 0) << '\n';
    if (m_stopped) {
      const GdkRectangle b = m_stopped->ReloadButtonOnScreen();
      out << "stopped=" << (m_stopped->Shown() ? 1 : 0) << '\n'
          << "stopped_text=" << OneLine(m_stopped->Text().c_str()) << '\n'
          << "reload_button=" << Four(b.x, b.y, b.width, b.height) << '\n';
    }
    for (const std::string& lines : m_controlLines) out << lines;
    for (const std::string& line : m_probeLines) out << line;
  }
  std::rename(temp.c_str(), m_statePath.c_str());
}
