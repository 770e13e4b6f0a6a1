// The main of every test program. CTest runs each test as a process of its
// own, many at a time, so every process gets a home of its own: KX_HOME (the
// registry file, settings and drives) and TMPDIR (the temporary folders tests
// make) both point into a fresh folder, removed when the process ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Fontconfig keeps the font lists it reads for the life of the process; the
// leak checker is told so that text drawing does not read as a leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {
// A fresh folder below $KX_HOME when it is set (the build's home), else
// below the temporary folder.
std::string MakeProcessHome() {
  const char* home = std::getenv("KX_HOME");
  std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  std::string folder = (base / "test-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return std::string();
  std::filesystem::create_directories(folder + "/tmp", ec);
  return folder;
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const std::string home = MakeProcessHome();
  if (home.empty()) {
    std::perror("test home");
    return 1;
  }
  ::setenv("KX_HOME", home.c_str(), 1);
  ::setenv("TMPDIR", (home + "/tmp").c_str(), 1);
  const int result = RUN_ALL_TESTS();
  // KX_KEEP_SHOTS: the screenshots tests saved stay to be looked at.
  if (std::getenv("KX_KEEP_SHOTS")) {
    std::fprintf(stderr, "test home kept: %s\n", home.c_str());
    return result;
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return result;
}
