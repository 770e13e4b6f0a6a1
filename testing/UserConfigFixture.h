// A page whose drives, Windows folder and settings folder are temporary
// folders, with the settings globals put back afterwards.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Json.h"
#include "control/Globals.h"
#include "control/UserConfig.h"
#include "platform/Fs.h"
#include "platform/Profile.h"
#include "testing/PageHarness.h"
#include "testing/SettingsGuard.h"

class UserConfigFixture : public ::testing::Test {
 protected:
  struct Drive {
    char letter;
    DriveKind kind;
  };

  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxcfg-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    std::filesystem::create_directories(root + "/module/cfg");
    SetDrives({{'C', DriveKind::Fixed}});
    m_folder = SetUserConfigFolder(CString::FromUtf8(root + "/module/"));
    m_settings.emplace();
  }
  void TearDown() override {
    m_settings.reset();
    SetUserConfigFolder(m_folder);
    Fs::ResetTable();
    std::filesystem::permissions(root + "/module", std::filesystem::perms::owner_all);
    std::filesystem::remove_all(root);
  }

  void SetDrives(const std::vector<Drive>& drives, const std::string& windowsDir = "C:\\Windows") {
    DriveTable table;
    for (const auto& d : drives) {
      std::string host = root + "/drives/" + d.letter;
      std::filesystem::create_directories(host);
      table.drives.push_back({d.letter, host, d.kind});
    }
    table.windowsDir = windowsDir;
    Fs::SetTable(table);
  }

  std::string Cfg() const { return root + "/module/KxUserCfg.ini"; }
  std::string ExeCfg() const { return root + "/module/cfg/execfg.ini"; }
  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void ReadOnly(const std::string& path) { ::chmod(path.c_str(), 0444); }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  // A value of the settings file, "<none>" when missing.
  std::string Value(const char16_t* section, const char16_t* key) const {
    char16_t buffer[300];
    std::u16string file = Utf16FromUtf8(Cfg());
    DWORD n = GetPrivateProfileStringW(section, key, u"<none>", buffer, 300, file.c_str());
    return Utf8FromUtf16(std::u16string(buffer, n));
  }
  static Json::Value Parse(const std::optional<std::string>& text) {
    Json::Value v;
    if (text) JsonParse(*text, v);
    return v;
  }

  PageHarness page;
  std::string root;

 private:
  CString m_folder;
  std::optional<SettingsGuard> m_settings;
};
