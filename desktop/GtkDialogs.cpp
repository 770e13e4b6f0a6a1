#include "desktop/GtkDialogs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include "desktop/ChooserFilter.h"
#include "desktop/FileKind.h"
#include "platform/Fs.h"
#include "platform/Text.h"

struct GtkDialogs::Job {
  GtkDialogs* provider = nullptr;
  DialogRequest request;
  Open open;  // GTK's thread
  std::optional<std::u16string> answer;
  bool abandoned = false;  // cancelled: the asker took no answer
  std::atomic<bool> done{false};
  std::mutex mu;
  std::condition_variable cv;
};

namespace {

// Runs one modal dialog (the chooser, or a question over it) to its response.
using RunDialog = std::function<int(GtkWidget* dialog)>;

// A dialog asked for without a title is named by its kind, as the system's
// own are ("Browse For Folder" over an empty text).
std::string Title(const DialogRequest& request) {
  static const char* const kUntitled[] = {"Select Folder", "Open File", "Save File"};
  const std::string title = Utf8FromUtf16(UpToNul(std::u16string_view(request.title)));
  return title.empty() ? kUntitled[static_cast<int>(request.kind)] : title;
}

// The drives as the chooser's places; the first is where it starts when
// the control names no place.
std::string AddDrivePlaces(GtkFileChooser* chooser) {
  std::string first;
  for (const DriveMapping& d : Fs::Table().drives) {
    if (d.kind == DriveKind::None || !IsFolder(d.hostFolder)) continue;
    gtk_file_chooser_add_shortcut_folder(chooser, d.hostFolder.c_str(), nullptr);
    if (first.empty()) first = d.hostFolder;
  }
  return first;
}

void AddFilters(GtkFileChooser* chooser, const std::u16string& filter) {
  for (const ChooserFilter& f : ParseChooserFilter(filter)) {
    GtkFileFilter* g = gtk_file_filter_new();
    gtk_file_filter_set_name(g, f.name.c_str());
    for (const std::string& p : f.patterns) gtk_file_filter_add_pattern(g, AnyCaseGlob(p).c_str());
    gtk_file_chooser_add_filter(chooser, g);  // the chooser owns it
  }
}

// Where the chooser opens: the control's starting folder or proposed file
// when it lies on a drive, else the first drive.
void StartAt(GtkFileChooser* chooser, const DialogRequest& request, const std::string& firstDrive) {
  std::optional<std::string> host;
  if (Fs::IsDrivePathW(UpToNul(std::u16string_view(request.initialPath)))) host = Fs::HostPathW(request.initialPath);
  if (host && IsFolder(*host)) {
    gtk_file_chooser_set_current_folder(chooser, host->c_str());
    return;
  }
  if (host) {
    const std::string folder = host->substr(0, host->rfind('/'));
    const std::string name = host->substr(host->rfind('/') + 1);
    if (IsFolder(folder)) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    else if (!firstDrive.empty()) gtk_file_chooser_set_current_folder(chooser, firstDrive.c_str());
    if (request.kind == DialogRequest::Kind::SaveFile && !name.empty())
      gtk_file_chooser_set_current_name(chooser, name.c_str());
    return;
  }
  if (!firstDrive.empty()) gtk_file_chooser_set_current_folder(chooser, firstDrive.c_str());
}

// Both the chooser and its question hand the keys of other windows on.
void WatchKeys(GtkWidget* dialog, GCallback onKey, gpointer data) {
  g_signal_connect(dialog, "key-press-event", onKey, data);
  g_signal_connect(dialog, "key-release-event", onKey, data);
}

// A save dialog asks before it makes a file that is not there yet.
bool MayCreate(GtkWindow* over, const std::string& path, GCallback onKey, gpointer data, const RunDialog& run) {
  const std::string name = path.substr(path.rfind('/') + 1);
  GtkWidget* ask = gtk_message_dialog_new(over, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                                          "%s does not exist.\nDo you want to create it?", name.c_str());
  gtk_window_set_title(GTK_WINDOW(ask), gtk_window_get_title(over));
  WatchKeys(ask, onKey, data);
  gtk_dialog_set_default_response(GTK_DIALOG(ask), GTK_RESPONSE_YES);
  const bool yes = run(ask) == GTK_RESPONSE_YES;
  gtk_widget_destroy(ask);
  return yes;
}

// A word to the person over the chooser, which then stays open: a name typed
// for a file that is not there, a pick beside the drives.
void Say(GtkWindow* over, const std::string& text, GCallback onKey, gpointer data, const RunDialog& run) {
  GtkWidget* say =
      gtk_message_dialog_new(over, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(say), gtk_window_get_title(over));
  WatchKeys(say, onKey, data);
  run(say);
  gtk_widget_destroy(say);
}

std::string NotFoundText(const std::string& path) {
  return path.substr(path.rfind('/') + 1) + "\nFile not found.\nCheck the file name and try again.";
}

// The page reaches files only on the control's drives.
constexpr const char* kOnlyOnTheDrives = "Only files and folders on the drives can be chosen.";

}  // namespace

std::shared_ptr<GtkDialogs> GtkDialogs::OnThisThread(std::function<GtkWindow*()> parent, StrayKey strayKey) {
  std::shared_ptr<GtkDialogs> p(new GtkDialogs);
  p->m_context = g_main_context_default();
  p->m_gtkThread = p->m_uiThread = std::this_thread::get_id();
  p->m_parent = std::move(parent);
  p->m_strayKey = std::move(strayKey);
  return p;
}

std::shared_ptr<GtkDialogs> GtkDialogs::OnOwnThread(Wait uiWait, std::string* error) {
  std::shared_ptr<GtkDialogs> p(new GtkDialogs);
  p->m_context = g_main_context_default();
  p->m_uiThread = std::this_thread::get_id();
  p->m_uiWait = std::move(uiWait);
  std::promise<bool> started;
  std::future<bool> ready = started.get_future();
  GtkDialogs* self = p.get();
  p->m_own = std::thread([self, &started] {
    if (!gtk_init_check(nullptr, nullptr)) {
      started.set_value(false);
      return;
    }
    self->m_gtkThread = std::this_thread::get_id();
    GMainLoop* loop = g_main_loop_new(self->m_context, FALSE);
    self->m_ownLoop = loop;
    started.set_value(true);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
  });
  if (!ready.get()) {
    p->m_own.join();
    *error = "GTK cannot open the display";
    return nullptr;
  }
  return p;
}

GtkDialogs::~GtkDialogs() {
  if (m_own.joinable()) {
    g_main_context_invoke(
        m_context,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        m_ownLoop);
    m_own.join();
  }
}

gboolean GtkDialogs::RunJob(gpointer data) {
  std::unique_ptr<std::shared_ptr<Job>> hold(static_cast<std::shared_ptr<Job>*>(data));
  Job& j = **hold;
  std::optional<std::u16string> answer;
  if (!j.open.cancelled && !j.provider->m_ending) answer = j.provider->Run(j.request, j.open);
  {
    std::lock_guard lock(j.mu);
    j.answer = std::move(answer);
    j.done = true;
  }
  j.cv.notify_all();
  return G_SOURCE_REMOVE;
}

gboolean GtkDialogs::CancelJob(gpointer data) {
  std::unique_ptr<std::shared_ptr<Job>> hold(static_cast<std::shared_ptr<Job>*>(data));
  Cancel((*hold)->open);
  return G_SOURCE_REMOVE;
}

// The dialog on top answers Cancel; its nested loop returns once what runs
// above it on the stack has (another control's dialog, opened later), and
// the chooser is not shown again. It leaves the screen now, not then.
void GtkDialogs::Cancel(Open& open) {
  open.cancelled = true;
  if (open.current) gtk_dialog_response(GTK_DIALOG(open.current), GTK_RESPONSE_CANCEL);
  for (GtkWidget* shown : {open.current, open.chooser})
    if (shown) gtk_widget_hide(shown);
}

void GtkDialogs::EndAll() {
  m_ending = true;
  CancelOpen();
}

void GtkDialogs::CancelOpen() {
  for (Open* open : std::vector<Open*>(m_open)) Cancel(*open);
}

std::optional<std::u16string> GtkDialogs::Show(const DialogRequest& request) {
  if (m_ending || request.cancel.stop_requested()) return std::nullopt;
  auto job = std::make_shared<Job>();
  job->provider = this;
  job->request = request;
  // A cancel frees the asker at once; the chooser closes on GTK's thread
  // (at once when that is this thread and its loop is running).
  std::stop_callback stop(request.cancel, [job, context = m_context] {
    {
      std::lock_guard lock(job->mu);
      job->abandoned = true;
      job->done = true;
    }
    job->cv.notify_all();
    g_main_context_invoke(context, CancelJob, new std::shared_ptr<Job>(job));
  });
  if (std::this_thread::get_id() == m_gtkThread) {
    RunJob(new std::shared_ptr<Job>(job));
  } else {
    g_main_context_invoke(m_context, RunJob, new std::shared_ptr<Job>(job));
    if (std::this_thread::get_id() == m_uiThread && m_uiWait) {
      m_uiWait([&job] { return job->done.load(); });
    } else {
      std::unique_lock lock(job->mu);
      job->cv.wait(lock, [&job] { return job->done.load(); });
    }
  }
  std::lock_guard lock(job->mu);
  return job->abandoned ? std::nullopt : job->answer;
}

// GTK hands a key event for any window of the dialog's group to the dialog
// while it is modal. One for another window never belongs in the chooser:
// that window may take it back (a web view hands back the keys its page did
// not use, and waits for each).
gboolean GtkDialogs::OnKey(GtkWidget* dialog, GdkEventKey* key, gpointer self) {
  auto* dialogs = static_cast<GtkDialogs*>(self);
  GtkWidget* addressed = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(key));
  if (!addressed || gtk_widget_get_toplevel(addressed) == dialog || !dialogs->m_strayKey) return FALSE;
  return dialogs->m_strayKey(key) ? TRUE : FALSE;
}

std::optional<std::u16string> GtkDialogs::Run(const DialogRequest& request, Open& open) {
  static const struct {
    GtkFileChooserAction action;
    const char* accept;
  } kKinds[] = {{GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select"},
                {GTK_FILE_CHOOSER_ACTION_OPEN, "_Open"},
                {GTK_FILE_CHOOSER_ACTION_SAVE, "_Save"}};
  const auto& kind = kKinds[static_cast<int>(request.kind)];
  GtkWindow* parent = m_parent ? m_parent() : nullptr;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(Title(request).c_str(), parent, kind.action, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, kind.accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  WatchKeys(dialog, G_CALLBACK(OnKey), this);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // The control's save dialog replaces a file without asking.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
  const std::string firstDrive = AddDrivePlaces(chooser);
  if (request.kind != DialogRequest::Kind::BrowseFolder) AddFilters(chooser, request.filter);
  StartAt(chooser, request, firstDrive);

  // Open while it runs: ending the program, or the asker's cancel, ends it.
  open.chooser = dialog;
  m_open.push_back(&open);
  const RunDialog run = [&open](GtkWidget* shown) {
    if (open.cancelled) return static_cast<int>(GTK_RESPONSE_CANCEL);
    GtkWidget* under = open.current;
    open.current = shown;
    const int response = gtk_dialog_run(GTK_DIALOG(shown));
    open.current = under;
    return open.cancelled ? static_cast<int>(GTK_RESPONSE_CANCEL) : response;
  };
  std::optional<std::u16string> answer;
  while (run(dialog) == GTK_RESPONSE_ACCEPT) {
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    const std::string host = chosen ? chosen : "";
    g_free(chosen);
    // Existing folders and files only: a name typed for one that is not
    // there chooses nothing yet, and the chooser stays open.
    if (request.kind == DialogRequest::Kind::BrowseFolder && !IsFolder(host)) continue;
    if (request.kind == DialogRequest::Kind::OpenFile && !IsFile(host)) {
      if (!host.empty()) Say(GTK_WINDOW(dialog), NotFoundText(host), G_CALLBACK(OnKey), this, run);
      continue;
    }
    if (request.kind == DialogRequest::Kind::SaveFile && !host.empty() && !Exists(host) &&
        !MayCreate(GTK_WINDOW(dialog), host, G_CALLBACK(OnKey), this, run))
      continue;
    // Only the drives: a place beside them is said so, and the person picks
    // again or cancels.
    if (auto drive = Fs::DrivePathOfHostPath(host)) {
      answer = *drive;
      break;
    }
    if (!host.empty()) Say(GTK_WINDOW(dialog), kOnlyOnTheDrives, G_CALLBACK(OnKey), this, run);
  }
  m_open.erase(std::find(m_open.begin(), m_open.end(), &open));
  open.chooser = nullptr;
  gtk_widget_destroy(dialog);
  return answer;
}
