#include "desktop/DesktopOpen.h"

#include <gio/gio.h>

bool OpenWithDesktop(const ShellRequest& request) {
  auto target = ShellTarget(request);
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
