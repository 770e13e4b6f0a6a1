// cfg/execfg.ini beside the program: the window title and the page set.
// The control keeps the same file in its own folder and may change "UIType".
#pragma once
#include <string>

struct ExeConfig {
  std::string windowText;  // "WindowText", "Client" when missing or empty
  std::string uiType;      // "UIType", "50" when missing or empty
};

// The settings file under a program folder (which ends in its separator),
// with the folder's own separator.
std::string ExeConfigPath(const std::string& folder);

// Reads the file only when it may be both read and written, then writes each
// default it had to use back to the file, ignoring the outcome: a missing file
// is created when its folder exists, a read-only one stays as it is.
ExeConfig LoadExeConfig(const std::string& folder);

// True exactly for the text "40": no trimming, no number reading.
bool IsUIType40(const std::string& uiType);
