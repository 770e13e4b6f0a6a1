#include "desktop/DesktopOpen.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "desktop/FileKind.h"

extern char** environ;

namespace {

// Enough of the file for the desktop's content sniffing.
constexpr std::size_t kHeadBytes = 4096;

// The pictures shown: plain pixels only. Any other picture type is refused,
// above all those whose viewer may run what the file holds or fetch what it
// names (SVG's scripts and links, PostScript's program, a metafile's
// records): the desktop's program for them is often a web browser.
constexpr const char* kShownTypes[] = {"image/png", "image/jpeg", "image/gif", "image/bmp", "image/webp", "image/tiff"};

bool IsShownType(const char* contentType) {
  gchar* mime = contentType ? g_content_type_get_mime_type(contentType) : nullptr;
  bool shown = false;
  for (const char* type : kShownTypes) shown = shown || (mime && g_strcmp0(mime, type) == 0);
  g_free(mime);
  return shown;
}

// Whether the file's first bytes are a shown picture's: what the file
// holds decides, not what it is called.
bool HoldsPicture(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  guchar head[kHeadBytes];
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, head, sizeof head);
  ::close(fd);
  if (got <= 0) return false;
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(nullptr, head, static_cast<gsize>(got), &uncertain);
  const bool image = !uncertain && IsShownType(type);
  g_free(type);
  return image;
}

// Whether the name alone gives a shown picture's type, as a handler that
// goes by the name would see it.
bool NamedAsPicture(const std::string& path) {
  gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  const bool image = IsShownType(type);
  g_free(type);
  return image;
}

}  // namespace

std::optional<std::string> ShowableTarget(const ShellRequest& request) {
  auto target = ShellTarget(request);
  if (!target) return std::nullopt;
  const bool showable =
      IsPictureRequest(request) ? HoldsPicture(*target) && NamedAsPicture(*target) : IsFolder(*target);
  if (!showable) return std::nullopt;
  return target;
}

bool OpenWithDesktop(const ShellRequest& request) {
  auto target = ShowableTarget(request);
  if (!target) return false;
  GFile* file = g_file_new_for_path(target->c_str());
  GError* error = nullptr;
  bool ok = false;
  if (GAppInfo* app = g_file_query_default_handler(file, nullptr, &error)) {
    GList files{file, nullptr, nullptr};
    ok = g_app_info_launch(app, &files, nullptr, &error);
    g_object_unref(app);
  }
  if (error) g_error_free(error);
  g_object_unref(file);
  return ok;
}

bool OpenWithXdg(const ShellRequest& request) {
  auto target = ShowableTarget(request);
  if (!target) return false;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), target->data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // Reaped in the background so the caller never waits for the desktop.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}
