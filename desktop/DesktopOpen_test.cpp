// What "show a picture" and "open a folder" hand the desktop: only a
// picture, by its content and its name, and only a folder.
#include "desktop/DesktopOpen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Fs.h"
#include "platform/Text.h"

namespace {

namespace fs = std::filesystem;

// A 1x1 PNG picture.
const std::string kPng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde\0\0\0\x0cIDATx\x9c"
    "c\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9\xfe\x92\xef\0\0\0\0IEND\xae\x42`\x82",
    69);
const std::string kScript = "#!/bin/sh\necho hello\n";
const std::string kDesktopEntry = "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n";

class DesktopOpenTest : public ::testing::Test {
 protected:
  fs::path drive;
  void SetUp() override {
    char name[] = "/tmp/desktop-open-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    drive = name;
    DriveTable t;
    t.drives = {{'C', drive.string(), DriveKind::Fixed}};
    Fs::SetTable(t);
  }
  void TearDown() override {
    Fs::ResetTable();
    fs::remove_all(drive);
  }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(drive / name, std::ios::binary) << bytes;
  }
};

ShellRequest Picture(const std::u16string& path) {
  ShellRequest r;
  r.file = u"C:\\Windows\\System32//rundll32.exe";
  r.parameters = {u"C:\\Windows\\System32//shimgvw.dll", u"imageview_fullscreen", path};
  return r;
}

ShellRequest Folder(const std::u16string& path) {
  ShellRequest r;
  r.file = path;
  return r;
}

TEST_F(DesktopOpenTest, OnlyAPictureOrAFolderIsHandedOn) {
  Put("shot 1.png", kPng);
  Put("shot.JPG", kPng);  // a picture of another kind than its name says is still a picture
  Put("run.desktop", kDesktopEntry);
  Put("run.sh", kScript);
  Put("script.png", kScript);
  Put("picture.desktop", kPng);
  Put("picture.sh", kPng);
  Put("empty.png", "");
  fs::create_directory(drive / "pics");
  fs::create_directory(drive / "pics.png");
  const std::string pics = (drive / "pics").string();
  struct Case {
    ShellRequest request;
    std::optional<std::string> shown;
  } cases[] = {
      {Picture(u"C:\\shot 1.png"), (drive / "shot 1.png").string()},
      {Picture(u"C:\\shot.JPG"), (drive / "shot.JPG").string()},
      {Folder(u"C:\\pics"), pics},
      // Refused: not a picture, a picture under a name a handler would
      // run, a folder where a picture is asked for, a file where a folder is.
      {Picture(u"C:\\run.desktop"), std::nullopt},
      {Picture(u"C:\\run.sh"), std::nullopt},
      {Picture(u"C:\\script.png"), std::nullopt},
      {Picture(u"C:\\picture.desktop"), std::nullopt},
      {Picture(u"C:\\picture.sh"), std::nullopt},
      {Picture(u"C:\\empty.png"), std::nullopt},
      {Picture(u"C:\\pics.png"), std::nullopt},
      {Picture(u"C:\\missing.png"), std::nullopt},
      {Folder(u"C:\\run.desktop"), std::nullopt},
      {Folder(u"C:\\run.sh"), std::nullopt},
      {Folder(u"C:\\shot 1.png"), std::nullopt},
      {Folder(u"C:\\missing"), std::nullopt},
      {Folder(u"/tmp"), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::u16string& named = c.request.parameters.empty() ? c.request.file : c.request.parameters[2];
    EXPECT_EQ(ShowableTarget(c.request), c.shown) << Utf8FromUtf16(named);
    if (!c.shown) {
      EXPECT_FALSE(OpenWithDesktop(c.request)) << Utf8FromUtf16(named);
      EXPECT_FALSE(OpenWithXdg(c.request)) << Utf8FromUtf16(named);
    }
  }
}

}  // namespace
