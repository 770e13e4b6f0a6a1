// A page on a test platform (testing/TestPlatform.h): temporary drives,
// Windows folder and settings folder, and every seam put back afterwards.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Json.h"
#include "control/Globals.h"
#include "control/UserConfig.h"
#include "platform/Profile.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"

class UserConfigFixture : public ::testing::Test {
 protected:
  using Drive = TestPlatform::Drive;

  void SetUp() override { SetDrives({{'C', DriveKind::Fixed}}); }
  void TearDown() override {
    // Tests may leave the folder read-only; the platform removes it.
    std::filesystem::permissions(platform.SettingsFolder(), std::filesystem::perms::owner_all);
  }

  void SetDrives(const std::vector<Drive>& drives, const std::string& windowsDir = "C:\\Windows") {
    platform.SetDrives(drives, windowsDir);
  }

  std::string Cfg() const { return platform.SettingsFile(); }
  std::string ExeCfg() const { return platform.ExeSettingsFile(); }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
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

  TestPlatform platform;
  PageHarness page;
};
