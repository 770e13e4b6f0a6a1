// Links and case on a drive: a drive folder holding links out (a folder and
// a file), links that stay inside, links that lead nowhere, and names that
// differ only in case, resolved as every page path is.
#include "platform/DriveResolve.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Fs.h"

namespace fs = std::filesystem;

namespace {

class DriveLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kxlinks-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = fs::canonical(tmpl).string();
    for (const char* folder : {"/C/in", "/C/out", "/C/Mixed", "/outside"}) fs::create_directories(root + folder);
    for (const char* file : {"/C/in/a.txt", "/C/Mixed/File.TXT", "/outside/secret.bin"}) Put(root + file, "x");
    fs::create_directory_symlink(root + "/outside", C("lnk"));            // a folder outside
    fs::create_symlink(root + "/outside/secret.bin", C("in/flink.bin"));  // a file outside
    fs::create_directory_symlink(root + "/C/in", C("inlink"));            // inside, absolute
    fs::create_directory_symlink("in", C("rel"));                         // inside, relative
    fs::create_directory_symlink("..", C("up"));                          // the drive's parent
    fs::create_symlink(root + "/outside/none.txt", C("dangling"));        // nowhere (outside)
    fs::create_symlink("in/none.txt", C("in-dangling"));                  // nowhere (inside)
    fs::create_symlink("loop", C("loop"));
    fs::create_directory_symlink(root + "/C", root + "/Clink");  // the drive's folder by a link
    DriveTable t;
    t.drives = {{'C', root + "/C", DriveKind::Fixed}, {'D', root + "/Clink", DriveKind::Fixed}};
    Fs::SetTable(t);
  }
  void TearDown() override {
    Fs::ResetTable();
    fs::remove_all(root);
  }
  std::string C(const std::string& relative) const { return root + "/C/" + relative; }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  std::string root;
};

TEST_F(DriveLinks, APathResolvesInsideItsDriveOrNotAtAll) {
  const struct {
    const char* path;
    const char* host;  // below the real C folder; nullptr: refused
  } cases[] = {
      {"C:\\in\\a.txt", "in/a.txt"},
      {"C:\\lnk", nullptr},
      {"C:\\lnk\\secret.bin", nullptr},
      {"C:\\lnk\\new.jpg", nullptr},  // a file to be made behind the link
      {"C:\\lnk\\sub\\new.jpg", nullptr},
      {"C:\\in\\flink.bin", nullptr},
      {"C:\\inlink\\a.txt", "in/a.txt"},
      {"C:\\rel\\a.txt", "in/a.txt"},
      {"C:\\inlink\\new.jpg", "in/new.jpg"},
      {"C:\\up\\outside\\secret.bin", nullptr},
      {"C:\\dangling", nullptr},     // what is made through it would land outside
      {"C:\\in-dangling", nullptr},  // nor is a file made through a link inside
      {"C:\\loop", nullptr},
      {"C:\\in\\..\\lnk\\secret.bin", nullptr},  // ".." is taken from the text first
      {"C:\\new\\deeper\\x.mp4", "new/deeper/x.mp4"},
      {"C:\\in\\a.txt\\x", "in/a.txt/x"},  // the open that follows fails as for a file
      // Case: the entry there is found whatever the case the page writes.
      {"C:\\IN\\A.TXT", "in/a.txt"},
      {"c:\\OUT", "out"},
      {"C:\\OUT\\new.jpg", "out/new.jpg"},
      {"C:\\mixed\\file.txt", "Mixed/File.TXT"},
      {"C:\\LNK\\secret.bin", nullptr},
      {"C:\\IN\\FLINK.BIN", nullptr},
      {"C:\\INLINK\\A.txt", "in/a.txt"},
      // A drive whose folder is itself a link resolves into the real folder.
      {"D:\\in\\a.txt", "in/a.txt"},
      {"D:\\lnk\\secret.bin", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<std::string> host = Fs::DriveHostPath(c.path);
    if (!c.host) {
      EXPECT_EQ(host, std::nullopt);
      EXPECT_EQ(Fs::HostPath(c.path), std::nullopt) << "the program's own mapping decides alike";
      continue;
    }
    EXPECT_EQ(host.value_or("<refused>"), C(c.host));
  }
}

// The calls that open, make and remove take the same answer: nothing is
// read or made behind a link out, and a folder named in another case is
// the folder that is there.
TEST_F(DriveLinks, FileCallsGoWhereTheResolverSays) {
  EXPECT_EQ(FsOpen("C:\\lnk\\secret.bin", "rb"), nullptr);
  EXPECT_EQ(FsOpen("C:\\in\\flink.bin", "rb"), nullptr);
  EXPECT_EQ(FsOpen("C:\\lnk\\new.txt", "wb"), nullptr);
  EXPECT_EQ(FsOpen("C:\\dangling", "wb"), nullptr);
  EXPECT_FALSE(CreateDirectoryA("C:\\lnk\\made", nullptr));
  EXPECT_FALSE(CreateDirectoryA("C:\\LNK\\made", nullptr));
  EXPECT_FALSE(fs::exists(root + "/outside/none.txt"));
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(root + "/outside"), {}),
            std::vector<fs::path>{root + "/outside/secret.bin"});

  FILE* in = FsOpen("C:\\RelL\\..\\rel\\A.TXT", "rb");
  ASSERT_NE(in, nullptr);
  std::fclose(in);
  EXPECT_FALSE(CreateDirectoryA("c:\\OUT", nullptr)) << "it is there already";
  EXPECT_TRUE(CreateDirectoryA("C:\\OUT\\Sub", nullptr));
  EXPECT_FALSE(CreateDirectoryA("C:\\out\\SUB", nullptr)) << "a folder named twice is one folder";
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(C("out")), {}), std::vector<fs::path>{C("out/Sub")});
  EXPECT_FALSE(fs::exists(C("OUT")));
}

// A chooser's answer through a link out is outside the drives too.
TEST_F(DriveLinks, AChosenFileBehindALinkOutIsOutside) {
  EXPECT_EQ(Fs::DrivePathOfHostPath(C("lnk/secret.bin")), std::nullopt);
  EXPECT_EQ(Fs::DrivePathOfHostPath(C("in/flink.bin")), std::nullopt);
  EXPECT_EQ(Fs::DrivePathOfHostPath(C("inlink/a.txt")), u"C:\\inlink\\a.txt");
}

// Of entries that differ only in case, a name there in none of their cases
// finds the first by byte order, whatever order the folder lists them in,
// so that every call of one path reaches the same file.
TEST_F(DriveLinks, OfNamesDifferingOnlyInCaseTheFirstByByteOrderIsFound) {
  for (const char* folder : {"day", "Day", "DAY", "dAy"}) fs::create_directories(C("in/") + folder);
  for (const char* file : {"rec.mp4", "Rec.mp4", "reC.mp4", "REC.mp4", "rEc.mp4"}) Put(C("in/DAY/") + file, "x");
  EXPECT_EQ(Fs::DriveHostPath("C:\\in\\DAy\\REc.MP4"), C("in/DAY/REC.mp4"));
  EXPECT_EQ(Fs::DriveHostPath("C:\\in\\dAY\\made.jpg"), C("in/DAY/made.jpg"));
  EXPECT_EQ(Fs::DriveHostPath("C:\\in\\day\\rec.MP4"), C("in/day/rec.MP4")) << "a folder there as written is itself";
}

TEST(SameNameAnyCase, LettersOfTheCommonScriptsMatchEitherCase) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Record", "RECORD", true}, {"Ärger", "äRGER", true},   {"Łódź", "ŁÓDŹ", true},  {"ΣΟΦΙΑ", "σοφια", true},
      {"ΟΔΟΣ", "οδος", true},     {"Привет", "ПРИВЕТ", true}, {"Ёлка", "ёлка", true},  {"straße", "STRASSE", false},
      {"a", "b", false},          {"a.mp4", "a.mp4 ", false}, {"\xff", "\xdf", false}, {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameNameAnyCase(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
