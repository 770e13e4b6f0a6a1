#include "common/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Fs.h"
#include "testing/FileTree.h"
#include "testing/TempDrive.h"

namespace fs = std::filesystem;

namespace {

class CreateDirectoryPathTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(drive.Ok()); }
  TempDrive drive{"createdirectorypathtest"};
  const std::string& root = drive.root;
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

// Only paths on a drive make folders: a host path, a relative one or a name
// with control characters makes none, wherever it points.
TEST_F(CreateDirectoryPathTest, MakesFoldersOnlyOnTheDrives) {
  WorkingDirectory cwd(root + "/cwd/a");
  const std::set<std::string> before = FileTree(root);
  for (const std::string& path : {root + "/host/a/f.mp4", std::string("..\\x\\y\\f"),
                                  std::string("C:\\c\x01"
                                              "d\\f")})
    CreateDirectoryPath(path);
  EXPECT_EQ(FileTree(root), before);
}

}  // namespace
