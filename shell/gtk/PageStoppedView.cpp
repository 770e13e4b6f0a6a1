/*
 * Swaps a notice with a reload button into the page's place when the web process ends.
 * OnTerminated remembers the address, fills the labels and shows the notice. The button, F5 and
 * Ctrl+R all lead to Reload, which shows the page again and passes the address to the opener. A
 * load started in any other way also brings the page back, through OnLoadChanged.
 */
#include "shell/gtk/PageStoppedView.h"

#include "shell/StoppedNotice.h"

namespace {

// The notice looks like a plain page, whatever the desktop's theme.
constexpr char kStyle[] =
    "#page-stopped { background-color: #ffffff; }"
    "#page-stopped label { color: #1a1a1a; font-size: 12pt; }"
    "#page-stopped label.heading { font-size: 20pt; font-weight: bold; }";

PageEnd EndOf(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return PageEnd::Crashed;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return PageEnd::OutOfMemory;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return PageEnd::EndedByProgram;
  }
  // Reached by a reason that is none of the values above; without it such a value would leave the
  // function with no result.
  return PageEnd::Unknown;
}

// Adds an empty label whose text OnTerminated sets later. xalign places the lines within the
// label, while halign keeps the label itself at the left of the box.
GtkWidget* Paragraph(GtkWidget* box) {
  GtkWidget* label = gtk_label_new("");
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 90);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_halign(label, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
  return label;
}

// The provider applies to the whole screen, so it is added once however many views are made.
void UseStyle() {
  static bool added = false;
  if (added) return;
  added = true;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen keeps its own reference to the provider, so ours can go.
  g_object_unref(css);
}

}  // namespace

// The stack must already have a child named "page", because ShowPage returns to the widget looked
// up here. The view and stack are kept as plain pointers without a reference, so both must outlive
// this object.
PageStoppedView::PageStoppedView(WebKitWebView* view, GtkStack* stack, std::string fallback, Opener open)
    : m_view(view),
      m_stack(stack),
      m_page(gtk_stack_get_child_by_name(stack, "page")),
      m_fallback(std::move(fallback)),
      m_open(std::move(open)) {
  UseStyle();
  m_notice = gtk_box_new(GTK_ORIENTATION_VERTICAL, 14);
  // The selectors in kStyle match this name, and the "heading" class below picks the larger type.
  // Changing either name means changing the style too.
  gtk_widget_set_name(m_notice, "page-stopped");
  GtkWidget* text = gtk_box_new(GTK_ORIENTATION_VERTICAL, 14);
  gtk_widget_set_margin_start(text, 40);
  gtk_widget_set_margin_top(text, 32);
  gtk_box_pack_start(GTK_BOX(m_notice), text, FALSE, FALSE, 0);
  m_heading = Paragraph(text);
  gtk_style_context_add_class(gtk_widget_get_style_context(m_heading), "heading");
  m_why = Paragraph(text);
  m_controls = Paragraph(text);
  m_reloadText = Paragraph(text);
  m_button = gtk_button_new_with_label("Reload");
  gtk_widget_set_halign(m_button, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(text), m_button, FALSE, FALSE, 0);
  g_signal_connect(m_button, "clicked", G_CALLBACK(OnReloadClicked), this);
  // GtkStack switches only to a child that is itself visible, so the notice is shown here, long
  // before it is needed. Until OnTerminated selects it, the stack goes on displaying the page.
  gtk_widget_show_all(m_notice);
  gtk_stack_add_named(stack, m_notice, "page-stopped");
  m_terminated = g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnTerminated), this);
  m_loadChanged = g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
}

// Both handlers carry this object's address, and the stored ids remove exactly these two from the
// view.
PageStoppedView::~PageStoppedView() {
  g_signal_handler_disconnect(m_view, m_terminated);
  g_signal_handler_disconnect(m_view, m_loadChanged);
}

bool PageStoppedView::Shown() const { return gtk_stack_get_visible_child(m_stack) == m_notice; }

void PageStoppedView::OnTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* stopped = static_cast<PageStoppedView*>(self);
  // A process that ends on the way back to a page that stopped leaves that
  // page to open again.
  const gchar* uri = webkit_web_view_get_uri(view);
  // A null or empty address keeps the earlier one, so Reload still has somewhere to go.
  if (uri && *uri) stopped->m_url = uri;
  const StoppedNotice notice = DescribeStop(EndOf(reason), stopped->m_url);
  gtk_label_set_text(GTK_LABEL(stopped->m_heading), notice.heading.c_str());
  gtk_label_set_text(GTK_LABEL(stopped->m_why), notice.why.c_str());
  gtk_label_set_text(GTK_LABEL(stopped->m_controls), notice.controls.c_str());
  gtk_label_set_text(GTK_LABEL(stopped->m_reloadText), notice.reload.c_str());
  g_warning("%s", notice.logLine.c_str());
  gtk_stack_set_visible_child(stopped->m_stack, stopped->m_notice);
  // With the focus on the button, Enter or Space reloads at once.
  gtk_widget_grab_focus(stopped->m_button);
}

// Any page the view starts to open replaces the notice.
void PageStoppedView::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* stopped = static_cast<PageStoppedView*>(self);
  // The test for the notice matters: without it each ordinary load would move the focus to the web
  // view. After Reload it is already false, since ShowPage ran first.
  if (event == WEBKIT_LOAD_STARTED && stopped->Shown()) stopped->ShowPage();
}

void PageStoppedView::OnReloadClicked(GtkButton*, gpointer self) { static_cast<PageStoppedView*>(self)->Reload(); }

// True means the key was used and should go no further. Keys pass through while the page is
// showing, and key releases do too.
bool PageStoppedView::TakeKey(const GdkEventKey* key) {
  if (!Shown() || key->type != GDK_KEY_PRESS) return false;
  // Lowering the key value makes Ctrl+R work with Shift or Caps Lock as well, where GDK reports
  // `R`.
  const bool ctrlR = (key->state & GDK_CONTROL_MASK) && gdk_keyval_to_lower(key->keyval) == GDK_KEY_r;
  if (key->keyval != GDK_KEY_F5 && !ctrlR) return false;
  Reload();
  return true;
}

// Loading the address starts a new web process: the view has none since
// the last one ended.
void PageStoppedView::Reload() {
  ShowPage();
  // The fallback serves when the process ended before the view had any address.
  m_open(m_url.empty() ? m_fallback : m_url);
}

// The focus moves along with the visible child; otherwise it would stay on the hidden notice's
// button.
void PageStoppedView::ShowPage() {
  gtk_stack_set_visible_child(m_stack, m_page);
  gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

// Joins the four labels in screen order with single spaces. They are empty until the first stop.
std::string PageStoppedView::Text() const {
  std::string text;
  for (GtkWidget* label : {m_heading, m_why, m_controls, m_reloadText}) {
    if (!text.empty()) text += ' ';
    text += gtk_label_get_text(GTK_LABEL(label));
  }
  return text;
}

// Adds the button's offset in its toplevel to the toplevel's origin: (200, 100) + (40, 160) =
// (240, 260). While the button is not on screen, the answer is an all-zero rectangle, which
// callers can tell by its zero width.
GdkRectangle PageStoppedView::ReloadButtonOnScreen() const {
  GdkRectangle at{};
  GtkWidget* top = gtk_widget_get_toplevel(m_button);
  GdkWindow* window = gtk_widget_get_window(top);
  if (!window || !gtk_widget_get_mapped(m_button)) return at;
  int ox = 0, oy = 0, bx = 0, by = 0;
  gdk_window_get_origin(window, &ox, &oy);
  gtk_widget_translate_coordinates(m_button, top, 0, 0, &bx, &by);
  at = {ox + bx, oy + by, gtk_widget_get_allocated_width(m_button), gtk_widget_get_allocated_height(m_button)};
  return at;
}
