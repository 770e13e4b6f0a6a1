#include "common/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Fs.h"

namespace fs = std::filesystem;

namespace {

class CreateDirectoryPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kxfiles-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root + "/C");
    DriveTable t;
    t.drives = {{'C', root + "/C", DriveKind::Fixed}};
    Fs::SetTable(t);
  }
  void TearDown() override {
    Fs::ResetTable();
    fs::remove_all(root);
  }
  std::string root;
};

TEST_F(CreateDirectoryPathTest, CreatesTheFoldersAboveTheLastSeparator) {
  CreateDirectoryPath("C:\\A\\B\\file.mp4");
  EXPECT_TRUE(fs::is_directory(root + "/C/A/B"));
  EXPECT_FALSE(fs::exists(root + "/C/A/B/file.mp4"));

  CreateDirectoryPath("C:\\P\\Q");  // no trailing separator: Q is a file name
  EXPECT_TRUE(fs::is_directory(root + "/C/P"));
  EXPECT_FALSE(fs::exists(root + "/C/P/Q"));

  CreateDirectoryPath("C:/M/N\\\u00c9t\u00e9/");  // both separators, UTF-8 names, folder path
  EXPECT_TRUE(fs::is_directory(root + "/C/M/N/\u00c9t\u00e9"));

  CreateDirectoryPath("C:\\A\\B\\again.mp4");  // existing folders are fine
  EXPECT_TRUE(fs::is_directory(root + "/C/A/B"));
  CreateDirectoryPath("");
  CreateDirectoryPath("nofolder");
  CreateDirectoryPath("Z:\\unmapped\\x");
}

}  // namespace
