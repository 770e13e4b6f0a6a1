/*
 * Checks the record and handler of ShellExecuteW, and the path ShellTarget picks for a request.
 * The fixture maps drive C to a fresh temporary folder and clears the record before each test. The
 * handler, record and drive table outlive a test, so TearDown resets them.
 */
#include "platform/Shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/Fs.h"
#include "platform/Text.h"

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A drive folder that is there: a path is mapped as the file system
    // resolves it.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kxshell-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    // The temporary folder may be reached through a symbolic link; the expected paths are built
    // from the resolved form.
    drive = std::filesystem::canonical(tmpl).string();
    DriveTable t;
    t.drives = {{'C', drive, DriveKind::Fixed}};
    Fs::SetTable(t);
    ClearShellRequests();
  }
  void TearDown() override {
    // A test's handler may hold references to its locals, so it must go even when an assertion
    // ended the test early.
    SetShellHandler(nullptr);
    ClearShellRequests();
    Fs::ResetTable();
    std::error_code ec;
    std::filesystem::remove_all(drive, ec);
  }
  std::string drive;
};

TEST_F(ShellTest, RecordsRequestsAndHandsThemOn) {
  // With no handler set, recording alone counts as success.
  EXPECT_TRUE(ShellExecuteSucceeded(ShellExecuteW(nullptr, u"open", u"C:\\Rec", {}, nullptr, SW_SHOWNORMAL)));
  std::vector<ShellRequest> handed;
  SetShellHandler([&](const ShellRequest& r) {
    handed.push_back(r);
    // Refusing makes ShellExecuteW answer 2, which is not above 32.
    return false;
  });
  EXPECT_FALSE(ShellExecuteSucceeded(ShellExecuteW(nullptr, u"open", u"C:\\Cap", {u"a b"}, u"C:\\", SW_SHOW)));
  // Both requests are recorded, but only the second was made while a handler was set.
  ASSERT_EQ(ShellRequests().size(), 2u);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].file, u"C:\\Cap");
  EXPECT_EQ(handed[0].parameters, std::vector<std::u16string>{u"a b"});
  EXPECT_EQ(handed[0].directory, u"C:\\");

  SetShellHandler(nullptr);
  // With the two earlier requests this makes 302, so the oldest 46 drop out.
  for (int i = 0; i < 300; ++i) ShellExecuteW(nullptr, u"open", u"C:\\x", {}, nullptr, SW_SHOW);
  EXPECT_EQ(ShellRequests().size(), 256u);  // only the latest are kept
}

TEST_F(ShellTest, TargetIsThePictureOrTheFile) {
  auto request = [](std::u16string file, std::vector<std::u16string> params) {
    ShellRequest r;
    r.file = std::move(file);
    r.parameters = std::move(params);
    return r;
  };
  // The pictures and folders named here are never created, so a target need not exist. The row
  // with other.dll is no picture request: its target is the bare name rundll32.exe, which is not
  // on a drive.
  struct Case {
    ShellRequest request;
    std::optional<std::string> target;
  } cases[] = {
      {request(u"C:\\Windows\\System32//rundll32.exe",
               {u"C:\\Windows\\System32//shimgvw.dll", u"imageview_fullscreen", u"C:\\Pics\\a b;$(x).jpg"}),
       drive + "/Pics/a b;$(x).jpg"},
      {request(u"C:\\Rec Files", {}), drive + "/Rec Files"},
      // Only paths on a drive reach the desktop: a host path, a relative
      // name or an option-like text from the page opens nothing.
      {request(u"/home/u/pics", {}), std::nullopt},
      {request(u"-rf", {}), std::nullopt},
      {request(u"rundll32.exe", {u"other.dll", u"imageview_fullscreen", u"C:\\a.jpg"}), std::nullopt},
      {request(u"C:\\Windows\\System32//rundll32.exe",
               {u"C:\\Windows\\System32//shimgvw.dll", u"imageview_fullscreen", u"/etc/passwd"}),
       std::nullopt},
      {request(u"Q:\\unmapped", {}), std::nullopt},
      {request(u"", {}), std::nullopt},
  };
  // The file text is printed to tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(ShellTarget(c.request), c.target) << Utf8FromUtf16(c.request.file);
}

}  // namespace
