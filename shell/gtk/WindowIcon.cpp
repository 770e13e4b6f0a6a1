/*
 * Loads the program's icon from its built-in resources, one PNG per size, and gives GTK the whole
 * list as default.
 */
#include "shell/gtk/WindowIcon.h"

#include <gtk/gtk.h>

#include <string>

void UseProgramIcon() {
  static const char* const kSizes[] = {"16", "32", "48", "128"};
  GList* icons = nullptr;
  for (const char* size : kSizes) {
    const std::string path = std::string("/org/kxvideo/corvane/corvane-") + size + ".png";
    GError* error = nullptr;
    // A size that fails to load is left out with a warning; the others still count.
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_resource(path.c_str(), &error)) icons = g_list_append(icons, icon);
    else g_warning("corvane: no window icon %s: %s", path.c_str(), error ? error->message : "");
    g_clear_error(&error);
  }
  gtk_window_set_default_icon_list(icons);  // GTK keeps its own references
  g_list_free_full(icons, g_object_unref);
}
