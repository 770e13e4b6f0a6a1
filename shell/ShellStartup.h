// Everything the desktop program decides at start, without a window: the
// emulation value it writes, the settings it reads and the defaults it writes
// back, the title and the page it opens. The window (gtk/QuenbyDlg) only shows
// what this returns.
#pragma once
#include <string>

struct ShellStartup {
  std::string fileName;    // the program's file name: the emulation value's name
  std::string folder;      // the program's folder up to and including its last separator
  std::string windowText;  // the window title
  std::string uiType;
  std::string page;  // relative page with the folder's separator, e.g. "www5/login.html"
  std::string url;   // "file://" + folder + page
};

// Runs the start-up for a program at `programPath` (a host path, or a
// Windows-form one): writes the emulation value, loads cfg/execfg.ini and
// chooses the page. Either '/' or '\' separates.
ShellStartup DecideStartup(const std::string& programPath);

// The page set of the UI type when its login page exists in the folder, else
// the fallback set "www"; the other numbered set is never tried.
std::string ChooseLoginPage(const std::string& folder, const std::string& uiType);

// "file://" + folder + page, separators left as they are.
std::string PageUrl(const std::string& folder, const std::string& page);
