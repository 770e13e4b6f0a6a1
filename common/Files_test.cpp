#include "common/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Fs.h"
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

}  // namespace
