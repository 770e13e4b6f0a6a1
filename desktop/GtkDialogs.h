// The control's folder and file dialogs as the desktop's own: GTK's file
// chooser, modal, in the windows a person uses (Corvane, kxhost --show).
// The chooser works in host paths; what the person picks goes back to the
// control as its drive path (C:\...), and a pick outside every drive is
// cancelled. The drives are the chooser's places.
//
// GTK runs on one thread. A dialog asked for on another thread (a
// parameter page's worker) is shown there, and the asking thread waits.
#pragma once
#include <gtk/gtk.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dialogs.h"

class GtkDialogs : public DialogProvider {
 public:
  // Pumps the host's own work until `done` holds.
  using Wait = std::function<void(const std::function<bool()>& done)>;
  // A key addressed to another window that reaches an open dialog only
  // through the dialog's grab; true when that window took it back.
  using StrayKey = std::function<bool(GdkEventKey* key)>;

  // GTK runs on the calling thread, which runs GTK's main loop (Corvane's
  // user-interface thread). `parent` gives the window the dialogs are
  // modal over, or null. `strayKey`, when given, sees the keys of other
  // windows that come to a dialog through its grab before the dialog does.
  static std::shared_ptr<GtkDialogs> OnThisThread(std::function<GtkWindow*()> parent, StrayKey strayKey = nullptr);
  // GTK started on a thread of its own, for the dialogs alone (kxhost
  // --show); null with the reason when it cannot open the display. While
  // a dialog is open, the thread that made the provider runs `uiWait`, so
  // its messages and window go on.
  static std::shared_ptr<GtkDialogs> OnOwnThread(Wait uiWait, std::string* error);
  ~GtkDialogs() override;

  // The request's `cancel` ends the dialog as a Cancel: the asking thread
  // has its answer at once, and the chooser closes on GTK's thread.
  std::optional<std::u16string> Show(const DialogRequest& request) override;
  // On GTK's thread, when the program ends: every open dialog ends as a
  // Cancel (its nested loop returns once what runs above it has), and
  // every later one is cancelled unseen.
  void EndAll();
  // On GTK's thread: every open dialog ends as a Cancel, as in EndAll, but
  // later ones show as usual (the page that asked has gone).
  void CancelOpen();

 private:
  struct Job;
  // A chooser being shown, and the question over it, if any (GTK's thread).
  struct Open {
    GtkWidget* chooser = nullptr;
    GtkWidget* current = nullptr;  // the one that runs now: the chooser or its question
    bool cancelled = false;
  };
  GtkDialogs() = default;
  static gboolean RunJob(gpointer job);
  static gboolean CancelJob(gpointer job);
  static void Cancel(Open& open);
  static gboolean OnKey(GtkWidget* dialog, GdkEventKey* key, gpointer self);
  // On GTK's thread: shows the chooser until the person is done or it is
  // cancelled.
  std::optional<std::u16string> Run(const DialogRequest& request, Open& open);

  std::vector<Open*> m_open;  // GTK's thread only
  std::atomic<bool> m_ending{false};

  GMainContext* m_context = nullptr;
  std::thread::id m_gtkThread;
  std::thread::id m_uiThread;
  std::function<GtkWindow*()> m_parent;
  StrayKey m_strayKey;
  Wait m_uiWait;
  std::thread m_own;  // the thread GTK runs on, for OnOwnThread
  GMainLoop* m_ownLoop = nullptr;
};
