// A program folder and a registry file in a scratch folder, both removed
// again afterwards.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/Registry.h"

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxshell-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    folder = root + "/app/";
    std::filesystem::create_directories(folder);
    SetRegistryFileForTesting(root + "/registry.json");
  }
  void TearDown() override {
    SetRegistryFileForTesting("");
    std::filesystem::remove_all(root);
  }

  static void Put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // The file's bytes, or nothing when it is missing.
  static std::optional<std::string> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void ReadOnly(const std::string& path) { ::chmod(path.c_str(), 0444); }

  std::string root;
  std::string folder;  // the program folder, with its trailing '/'
};
