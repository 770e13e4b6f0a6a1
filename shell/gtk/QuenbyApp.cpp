/*
 * Starts the program: options that only print text are answered first, then GTK starts and one
 * window runs until it is closed. main returns 0 on both paths, as it does not pass on the result
 * of InitInstance.
 */
#include "shell/gtk/QuenbyApp.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

#include "platform/WinTypes.h"
#include "shell/gtk/QuenbyDlg.h"
#include "shell/gtk/WindowIcon.h"

int CQuenbyApp::InitInstance(int argc, char** argv) {
  // gtk_init takes the options it knows out of argv, and ends the process itself when no display
  // can be opened.
  gtk_init(&argc, &argv);
  UseProgramIcon();
  CQuenbyDlg dlg;
  // DoModal blocks in GTK's main loop. The window object lives in this stack frame, so it outlasts
  // the callbacks that hold its address.
  dlg.DoModal();
  return FALSE;
}

namespace {

#ifndef KX_VERSION
#define KX_VERSION "unknown"
#endif

const char kCorvaneHelp[] = R"(usage: Corvane [--help | --version]

Opens the client's web pages in a desktop window. The page set lies beside
the program, chosen by cfg/execfg.ini there (section MAIN: UIType "40" opens
www4/login.html, anything else www5/login.html, and www/login.html when that
page is missing); WindowText is the window's title (default "Client").
Closing the window ends the program.

The pages embed the video control, which each user registers once before
the first start (the registration is the user's own, in the registry file
~/.config/kxvideo/registry.json by default):
  kxhost --register <prefix>/lib/libKxVideo.so </dev/null
where <prefix> is the folder it was installed to (/usr/local by default).
Without it the pages get no control and cannot log in (the login page says
so). A build's Corvane registers the control that lies beside it by itself.

Options:
  -h, --help     print this help and exit
  --version      print the version and exit

GTK's own options (such as --display) are taken as well. The page sets and
the settings file are described in docs/shell.md.
)";

// --help and --version answer before GTK starts, so that they need no display.
bool AnsweredOption(int argc, char** argv) {
  // The first match wins: `--version --help` prints only the version. Other arguments are passed
  // over and stay in argv for gtk_init.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kCorvaneHelp, stdout);
      return true;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("Corvane %s\n", KX_VERSION);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOption(argc, argv)) return 0;
  static CQuenbyApp theApp;
  theApp.InitInstance(argc, argv);
  return 0;
}
