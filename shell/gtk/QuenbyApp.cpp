#include "shell/gtk/QuenbyApp.h"

#include <gtk/gtk.h>

#include "platform/WinTypes.h"
#include "shell/gtk/QuenbyDlg.h"

int CQuenbyApp::InitInstance(int argc, char** argv) {
  gtk_init(&argc, &argv);
  CQuenbyDlg dlg;
  dlg.DoModal();
  return FALSE;
}

int main(int argc, char** argv) {
  static CQuenbyApp theApp;
  theApp.InitInstance(argc, argv);
  return 0;
}
