/*
 * Works out from the program's path what the window will show: the path is split, the settings are
 * loaded from the folder part, their UI type picks the login page, and the page becomes a URL.
 * Each of these steps uses the result of an earlier one, so their order matters.
 */
#include "shell/ShellStartup.h"

#include "platform/Fs.h"
#include "shell/BrowserEmulation.h"
#include "shell/ExeConfig.h"

namespace {

std::string LoginPage(const std::string& folder, const char* set) {
  char sep = folder.empty() ? '\\' : folder.back();
  return std::string(set) + sep + "login.html";
}

}  // namespace

std::string ChooseLoginPage(const std::string& folder, const std::string& uiType) {
  std::string candidate = LoginPage(folder, IsUIType40(uiType) ? "www4" : "www5");
  if (_access((folder + candidate).c_str(), 0) == 0) return candidate;
  // Returned without a check, so this page may not exist.
  return LoginPage(folder, "www");
}

std::string PageUrl(const std::string& folder, const std::string& page) { return "file://" + folder + page; }

ShellStartup DecideStartup(const std::string& programPath) {
  ShellStartup s;
  auto last = programPath.find_last_of("/\\");
  // "/opt/app/Corvane" gives "/opt/app/" and "Corvane"; without a separator the folder is empty
  // and the whole path is the name.
  s.folder = last == std::string::npos ? "" : programPath.substr(0, last + 1);
  s.fileName = last == std::string::npos ? programPath : programPath.substr(last + 1);
  if (!s.fileName.empty()) SetBrowserEmulation(s.fileName);
  ExeConfig config = LoadExeConfig(s.folder);
  s.windowText = config.windowText;
  s.uiType = config.uiType;
  s.page = ChooseLoginPage(s.folder, s.uiType);
  s.url = PageUrl(s.folder, s.page);
  return s;
}
