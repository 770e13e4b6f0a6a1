/*
 * Loads the program's settings through one table that pairs a key with its default and its member,
 * walked once to read and once to fill and write back what stayed empty.
 */
#include "shell/ExeConfig.h"

#include "platform/Fs.h"
#include "shell/ProfileA.h"

namespace {

constexpr char kSection[] = "MAIN";
constexpr unsigned kValueBuffer = 260;

struct Setting {
  const char* key;
  const char* fallback;
  std::string ExeConfig::*field;
};
constexpr Setting kSettings[] = {
    {"WindowText", "Client", &ExeConfig::windowText},
    {"UIType", "50", &ExeConfig::uiType},
};

}  // namespace

std::string ExeConfigPath(const std::string& folder) {
  // The folder's last character serves as separator: "/opt/app/" gives "/opt/app/cfg/execfg.ini",
  // an empty folder gives "cfg\execfg.ini".
  char sep = folder.empty() ? '\\' : folder.back();
  return folder + "cfg" + sep + "execfg.ini";
}

ExeConfig LoadExeConfig(const std::string& folder) {
  const std::string path = ExeConfigPath(folder);
  ExeConfig config;
  if (_access(path.c_str(), 0) == 0 && _access(path.c_str(), 6) == 0) {
    for (const auto& s : kSettings) {
      char buffer[kValueBuffer] = {};
      // With an empty default, a missing key and an empty value both return 0 and are left to the
      // second loop.
      if (GetPrivateProfileStringA(kSection, s.key, "", buffer, kValueBuffer, path.c_str()) != 0)
        config.*s.field = buffer;
    }
  }
  for (const auto& s : kSettings) {
    if (!(config.*s.field).empty()) continue;
    config.*s.field = s.fallback;
    WritePrivateProfileStringA(kSection, s.key, s.fallback, path.c_str());
  }
  return config;
}

bool IsUIType40(const std::string& uiType) { return uiType == "40"; }
