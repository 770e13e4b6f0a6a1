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

// Only pictures of plain pixels go to the desktop: a type whose viewer may
// run what it holds or fetch what it names is refused by its bytes and by
// its name alike, since the handler may go by either.
TEST_F(DesktopOpenTest, OnlyPlainPixelTypesAreShown) {
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>";
  const std::string xmlSvg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
  const std::string jpeg("\xff\xd8\xff\xe0\0\x10JFIF\0", 11);
  const std::string gif("GIF89a\x01\0\x01\0", 10);
  const std::string bmp("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18);
  const std::string webp("RIFF\x1a\0\0\0WEBPVP8 ", 16);
  const std::string tiff("II*\0\x08\0\0\0", 8);
  const std::string gzip("\x1f\x8b\x08\0\0\0\0\0", 8);
  struct Case {
    const char* name;
    std::string bytes;
    bool shown;
  } cases[] = {
      {"a.jpg", jpeg, true},
      {"a.gif", gif, true},
      {"a.bmp", bmp, true},
      {"a.webp", webp, true},
      {"a.tif", tiff, true},
      {"script.svg", svg, false},
      {"declared.svg", xmlSvg, false},
      {"svg.png", svg, false},   // the bytes give it away
      {"png.svg", kPng, false},  // the name would send it to the SVG program
      {"png.svgz", kPng, false},
      {"gzip.svgz", gzip, false},
      {"page.png", "<html><body><img src=\"http://example.com/x\"></body></html>", false},
      {"a.eps", "%!PS-Adobe-3.0 EPSF-3.0\n", false},
      {"eps.png", "%!PS-Adobe-3.0 EPSF-3.0\n", false},
      {"png.eps", kPng, false},
      {"png.wmf", kPng, false},
      {"png.emf", kPng, false},
      {"a.djvu", std::string("AT&TFORM\0\0\0\x10\x44JVM", 16), false},
      {"a.xpm", "/* XPM */\nstatic char *x[] = {", false},
      {"png.ico", kPng, false},
  };
  for (const Case& c : cases) {
    Put(c.name, c.bytes);
    const std::u16string path = u"C:\\" + Utf16FromUtf8(c.name);
    const auto shown = ShowableTarget(Picture(path));
    EXPECT_EQ(shown, c.shown ? std::optional((drive / c.name).string()) : std::nullopt) << c.name;
  }
}

}  // namespace
