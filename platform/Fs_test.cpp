/*
 * Runs the drive mapping and the Windows file calls against a real scratch folder. The fixture
 * cases install a four-drive table over a fresh temporary folder, call through Windows paths and
 * compare the outcome with what std::filesystem sees on the host. The table belongs to the whole
 * process, so it is set before each fixture case and reset after it. The parsing and IsDrivePath
 * cases need no table, and the settings case works through environment variables that it saves and
 * puts back.
 */
#include "platform/Fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// C and D have folders on disk, E is mapped but its folder is not made, and F is mapped with kind
// None. Cases can thus tell a drive that is listed from one that is usable.
class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kxfs-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer itself, so root may be taken from tmpl only after
    // the call. A failure here ends SetUp, and gtest then skips the test body.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root + "/C");
    fs::create_directories(root + "/D");
    DriveTable t;
    t.drives = {{'C', root + "/C", DriveKind::Fixed},
                {'D', root + "/D", DriveKind::Removable},
                {'E', root + "/E", DriveKind::CdRom},
                {'F', root + "/F", DriveKind::None}};
    Fs::SetTable(t);
  }
  void TearDown() override {
    // The table goes first, so that it does not name folders that are already removed.
    Fs::ResetTable();
    fs::remove_all(root);
  }
  std::string root;
};

TEST_F(FsTest, MapsWindowsPathsOntoDrives) {
  const struct {
    const char* in;
    std::optional<std::string> out;  // relative to root when starting with '@'
  } cases[] = {
      {"C:\\Cam\\Rec", "@/C/Cam/Rec"},
      {"c:/Cam/Rec/", "@/C/Cam/Rec"},
      {"C:\\Cam/Rec\\\\x.mp4", "@/C/Cam/Rec/x.mp4"},
      {"C:", "@/C"},
      {"C:\\", "@/C"},
      {"C:\\..\\..\\etc\\passwd", "@/C/etc/passwd"},  // never above the drive's folder
      {"C:\\a\\.\\b\\..\\c", "@/C/a/c"},
      {"D:\\usb\\f", "@/D/usb/f"},
      {"\\Cam\\Rec", "@/C/Cam/Rec"},  // root of the Windows folder's drive
      {"/home/u/x\\y", "/home/u/x\\y"},
      {"rel\\a/b", "rel/a/b"},
      {"", ""},
      {"Z:\\x", std::nullopt},
      {"F:\\x", std::nullopt},
      {"\\\\server\\share\\x", std::nullopt},
  };
  for (const auto& c : cases) {
    auto expected = c.out;
    // '@' stands for root, which is known only at run time: "@/C/Cam" becomes root + "/C/Cam". The
    // empty check must come before the look at the first character, because the row for "" expects
    // an empty string, not nullopt.
    if (expected && !expected->empty() && (*expected)[0] == '@') expected = root + expected->substr(1);
    EXPECT_EQ(Fs::HostPath(c.in), expected) << c.in;
  }
  // U+00E9 is one UTF-16 unit but two bytes, C3 A9, in the UTF-8 host path.
  EXPECT_EQ(Fs::HostPathW(u"C:\\Cam\\\u00e9"), root + "/C/Cam/\xC3\xA9");
}

// A path a page names reaches a host file only as a whole drive path; the
// file calls that open or create take nothing else.
TEST_F(FsTest, PagePathsAreDrivePathsOnly) {
  // host.txt really exists beside the drive folders. Were it missing, an open that wrongly left
  // the drives would fail too and look like a refusal.
  std::ofstream(root + "/host.txt") << "host";
  std::ofstream(root + "/C/on.txt") << "drive";
  // A relative path that reaches host.txt from any working directory up to 40 levels deep, since
  // surplus ".." at the host's root stay there. substr(1) drops the slash that would make the tail
  // absolute.
  std::string climbing;
  for (int i = 0; i < 40; ++i) climbing += "../";
  climbing += (root + "/host.txt").substr(1);
  const struct {
    std::string in;
    std::optional<std::string> out;  // relative to root
  } cases[] = {
      {"C:\\on.txt", "/C/on.txt"},
      {"c:/on.txt", "/C/on.txt"},
      {"C:\\..\\..\\host.txt", "/C/host.txt"},  // stays on the drive
      {"D:\\x", "/D/x"},
      {root + "/host.txt", std::nullopt},
      {climbing, std::nullopt},
      {"host.txt", std::nullopt},
      {"\\host.txt", std::nullopt},
      {"C:on.txt", std::nullopt},
      {"C:\\on\ttxt", std::nullopt},
      {"\\\\server\\share", std::nullopt},
      {"Z:\\x", std::nullopt},
      {"F:\\x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const auto expected = c.out ? std::optional<std::string>(root + *c.out) : std::nullopt;
    EXPECT_EQ(Fs::DriveHostPath(c.in), expected);
    FILE* f = FsOpen(c.in.c_str(), "rb");
    // Having a host form and existing are separate matters: "C:\..\..\host.txt" maps to
    // /C/host.txt, but no such file is on the drive, so only the two spellings of on.txt open.
    EXPECT_EQ(f != nullptr, c.in == "C:\\on.txt" || c.in == "c:/on.txt");
    if (f) std::fclose(f);
    // Rows with a host form may create their folder or find it there already, as "c:/on.txt" does
    // after "C:\on.txt". A row without one must not succeed.
    EXPECT_FALSE(CreateDirectoryA((c.in + "-dir").c_str(), nullptr) && !c.out);
  }
  EXPECT_FALSE(fs::exists(root + "/host.txt-dir"));
  EXPECT_EQ(Fs::DriveHostPathW(u"C:\\\u00e9"), root + "/C/\xC3\xA9");
  // The length 6 keeps the NUL and the b in the string. Built without it, the string would end at
  // "C:\a", which is a valid path.
  EXPECT_EQ(Fs::DriveHostPathW(std::u16string(u"C:\\a\0b", 6)), std::nullopt);
}

// A dialog of the host hands back host paths: those inside a drive's folder
// become that drive's paths.
TEST_F(FsTest, HostPathsInsideADriveBecomeDrivePaths) {
  fs::create_directories(root + "/D/sub");
  // The link lies outside every drive and points at D's folder, so a comparison of path text alone
  // would refuse /link/sub. The link has to be resolved to arrive at D:\sub.
  fs::create_directory_symlink(root + "/D", root + "/link");
  const struct {
    std::string in;
    std::optional<std::u16string> out;
  } cases[] = {
      {root + "/C/Cam/a.jpg", u"C:\\Cam\\a.jpg"},
      {root + "/C", u"C:\\"},
      {root + "/C/", u"C:\\"},
      {root + "/C/x/../y/./z", u"C:\\y\\z"},
      {root + "/D/sub", u"D:\\sub"},
      {root + "/link/sub", u"D:\\sub"},  // through a link to the drive's folder
      {root + "/C/\xC3\xA9", u"C:\\\u00e9"},
      {root + "/C/..", std::nullopt},    // the folder above the drive
      {root + "/C2/a", std::nullopt},    // a neighbour of the drive's folder
      {root + "/F/a", std::nullopt},     // a drive of kind none
      {root + "/C/a\\b", std::nullopt},  // would read back as two names
      {root + "/C/a\tb", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"C/a", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Fs::DrivePathOfHostPath(c.in), c.out) << c.in;
  // What it gives maps back onto the same file.
  EXPECT_EQ(Fs::DriveHostPathW(*Fs::DrivePathOfHostPath(root + "/C/Cam/a.jpg")), root + "/C/Cam/a.jpg");
  // A drive inside another's folder: the deeper one names the path.
  DriveTable nested = Fs::Table();
  fs::create_directories(root + "/C/inner");
  nested.drives.push_back({'G', root + "/C/inner", DriveKind::Fixed});
  Fs::SetTable(nested);
  // /C/inner/a lies in both C and G, and the deeper folder wins. /C/innerx/a shares only leading
  // characters with G's folder, not a whole name, so it stays on C.
  EXPECT_EQ(Fs::DrivePathOfHostPath(root + "/C/inner/a"), u"G:\\a");
  EXPECT_EQ(Fs::DrivePathOfHostPath(root + "/C/innerx/a"), u"C:\\innerx\\a");
}

TEST(FsParse, DriveSettings) {
  // Accepted spellings: blanks before an entry, a lower-case letter, an upper-case kind, a missing
  // kind (G becomes fixed) and a closing semicolon.
  auto ok = Fs::ParseDrives(" C=/home/u/kx/C:fixed; d=/media/usb:removable;E=/mnt/cd:CDROM;G=/x/y;H=/n:none;");
  ASSERT_TRUE(ok);
  ASSERT_EQ(ok->size(), 5u);
  EXPECT_EQ((*ok)[0].hostFolder, "/home/u/kx/C");
  EXPECT_EQ((*ok)[1].letter, 'D');
  EXPECT_EQ((*ok)[1].kind, DriveKind::Removable);
  EXPECT_EQ((*ok)[2].kind, DriveKind::CdRom);
  EXPECT_EQ((*ok)[3].kind, DriveKind::Fixed);
  EXPECT_EQ((*ok)[4].kind, DriveKind::None);
  // Each string breaks one rule: no '=', a relative folder, an unknown kind, a digit as letter, a
  // letter used twice once case is folded, an empty folder. In "C=/x;c=/y" the first entry is good
  // by itself, yet the whole setting is refused.
  for (const char* bad : {"C", "C=relative", "C=/x:floppy", "1=/x", "C=/x;c=/y", "C=:fixed"})
    EXPECT_FALSE(Fs::ParseDrives(bad)) << bad;
}

// The paths the page may name for files it has made: whole paths on a drive,
// mapped or not, and nothing with control characters.
TEST(FsDrivePath, OnlyWholePathsOnADrive) {
  // Only the form counts here. Q: need not be mapped, and "C:\..\.." passes because holding ".."
  // inside the drive is the work of the mapping, not of this check.
  for (const char* path : {"C:\\", "c:/x", "Q:\\x\\y", "C:\\..\\..", "D:\\Vidéos"})
    EXPECT_TRUE(Fs::IsDrivePath(path)) << path;
  // The elements are std::string rather than const char* so that the last one can carry its NUL.
  const std::string refused[] = {"",
                                 "C:",
                                 "C:x",
                                 "\\x",
                                 "/srv/x",
                                 "x\\y",
                                 "..\\x",
                                 "\\\\srv\\share",
                                 "1:\\x",
                                 "C:\\a\nb",
                                 "C:\\a\x1f",
                                 "C:\\a\x7f",
                                 std::string("C:\\a\0b", 6)};
  for (const std::string& path : refused) EXPECT_FALSE(Fs::IsDrivePath(path)) << path;
  EXPECT_TRUE(Fs::IsDrivePathW(u"C:\\Vidéos"));
  EXPECT_FALSE(Fs::IsDrivePathW(std::u16string(u"C:\\a\0b", 6)));
  EXPECT_FALSE(Fs::IsDrivePathW(u"/srv/x"));
}

TEST(FsSettings, DefaultAndEnvironment) {
  std::string tmpl = (fs::temp_directory_path() / "kxhome-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  // The values are copied at once, since setenv and unsetenv may invalidate what getenv returned.
  // Afterwards the old pointers are only compared with null, to tell an unset variable from an
  // empty one.
  const char* oldHome = std::getenv("KX_HOME");
  std::string savedHome = oldHome ? oldHome : "";
  const char* oldDrives = std::getenv("KX_DRIVES");
  std::string savedDrives = oldDrives ? oldDrives : "";
  ::setenv("KX_HOME", tmpl.c_str(), 1);
  ::unsetenv("KX_DRIVES");

  DriveTable def = Fs::TableFromSettings();
  ASSERT_EQ(def.drives.size(), 1u);
  EXPECT_EQ(def.drives[0].letter, 'C');
  EXPECT_EQ(def.drives[0].kind, DriveKind::Fixed);
  EXPECT_EQ(def.drives[0].hostFolder, tmpl + "/drives/C");
  // Only the temporary folder existed before, so drives/C was made by TableFromSettings itself.
  EXPECT_TRUE(fs::is_directory(tmpl + "/drives/C"));
  EXPECT_EQ(def.windowsDir, "C:\\Windows");

  ::setenv("KX_DRIVES", "D=/media/usb:removable;C=/srv/c", 1);
  DriveTable env = Fs::TableFromSettings();
  ASSERT_EQ(env.drives.size(), 2u);
  // Entries keep the order of the setting, so C is at index 1 here.
  EXPECT_EQ(env.drives[1].hostFolder, "/srv/c");
  ::setenv("KX_DRIVES", "garbage", 1);  // a malformed setting falls back to the default
  EXPECT_EQ(Fs::TableFromSettings().drives[0].hostFolder, tmpl + "/drives/C");

  // A variable that was unset must be unset again; restoring it as "" would leave it present for
  // later cases.
  if (oldHome) ::setenv("KX_HOME", savedHome.c_str(), 1);
  else ::unsetenv("KX_HOME");
  if (oldDrives) ::setenv("KX_DRIVES", savedDrives.c_str(), 1);
  else ::unsetenv("KX_DRIVES");
  fs::remove_all(tmpl);
}

TEST_F(FsTest, DriveQueries) {
  // Bits 2, 3 and 4 stand for C, D and E. E counts although its folder is missing, while F is left
  // out for its kind.
  EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3) | (1u << 4));
  char roots[128];
  DWORD n = GetLogicalDriveStringsA(sizeof roots, roots);
  // Three roots of four characters each, NUL included, make 12. The closing NUL makes the 13 that
  // a buffer of 5 is told to provide.
  EXPECT_EQ(n, 12u);
  EXPECT_EQ(std::string(roots, n + 1), std::string("C:\\\0D:\\\0E:\\\0\0", 13));
  EXPECT_EQ(GetLogicalDriveStringsA(5, roots), 13u);  // too small: the size needed

  const struct {
    const char* root;
    UINT type;
  } types[] = {{"C:\\", DRIVE_FIXED},       {"d:", DRIVE_REMOVABLE},     {"E:/", DRIVE_CDROM},
               {"F:\\", DRIVE_NO_ROOT_DIR}, {"Z:\\", DRIVE_NO_ROOT_DIR}, {"C:\\Cam", DRIVE_NO_ROOT_DIR},
               {nullptr, DRIVE_FIXED}};
  // "C:\Cam" is a folder, not a root, so it has no drive type. The null root stands for C here,
  // the drive of the default C:\Windows.
  for (const auto& t : types) EXPECT_EQ(GetDriveTypeA(t.root), t.type) << (t.root ? t.root : "null");
  EXPECT_EQ(GetDriveTypeW(u"D:\\"), DRIVE_REMOVABLE);

  char16_t win[32];
  EXPECT_EQ(GetWindowsDirectoryW(win, 32), 10u);
  EXPECT_EQ(std::u16string(win), u"C:\\Windows");
  // "C:\Windows" has 10 characters: a buffer of 10 has no room for the NUL and gets 11, the size
  // needed, while the buffer of 11 below fits exactly.
  EXPECT_EQ(GetWindowsDirectoryW(win, 10), 11u);
  char narrow[11];
  EXPECT_EQ(GetWindowsDirectoryA(narrow, 11), 10u);
  EXPECT_EQ(GetSystemDirectoryW(win, 32), 19u);
  EXPECT_EQ(std::u16string(win), u"C:\\Windows\\System32");
}

TEST_F(FsTest, CreateDirectoryAndAccess) {
  EXPECT_TRUE(CreateDirectoryA("C:\\A", nullptr));
  EXPECT_TRUE(fs::is_directory(root + "/C/A"));
  EXPECT_FALSE(CreateDirectoryA("C:\\A\\", nullptr));    // exists
  EXPECT_FALSE(CreateDirectoryW(u"C:\\X\\Y", nullptr));  // parent missing
  EXPECT_FALSE(CreateDirectoryA("Z:\\A", nullptr));
  EXPECT_TRUE(CreateDirectoryW(u"C:/A/\u00e9", nullptr));
  EXPECT_TRUE(fs::is_directory(root + "/C/A/\xC3\xA9"));

  std::ofstream(root + "/C/A/f.ini") << "x";
  std::ofstream(root + "/C/A/ro.ini") << "x";
  ::chmod((root + "/C/A/ro.ini").c_str(), 0444);
  // Mode 6 needs both permissions, so ro.ini, set to 0444, passes for 4 but fails for 2 and 6.
  // Mode 0 asks only for existence, and a folder will do.
  const struct {
    const char* path;
    int mode;
    int result;
  } checks[] = {{"C:\\A", 0, 0},          {"C:\\A\\f.ini", 6, 0}, {"C:\\A\\ro.ini", 4, 0}, {"C:\\A\\ro.ini", 6, -1},
                {"C:\\A\\ro.ini", 2, -1}, {"C:\\A\\none", 0, -1}, {"Z:\\A", 0, -1}};
  for (const auto& c : checks) EXPECT_EQ(_access(c.path, c.mode), c.result) << c.path << " " << c.mode;
  EXPECT_EQ(_waccess(u"C:\\A\\f.ini", 6), 0);

  FILE* f = _wfopen(u"C:\\A\\new.bin", u"wb");
  ASSERT_NE(f, nullptr);
  std::fputs("ab", f);
  // The bytes may sit in the stream's buffer until it is closed, so the size is read only after
  // this.
  std::fclose(f);
  EXPECT_EQ(fs::file_size(root + "/C/A/new.bin"), 2u);
  EXPECT_EQ(FsOpen("C:\\nope\\x", "rt"), nullptr);
}

// Three threads read while this one swaps two complete tables that differ only in C's folder. A
// reader may see either table, but never a mixture or an empty one.
TEST_F(FsTest, ReadsWhileTheTableChanges) {
  DriveTable other = Fs::Table();
  other.drives[0].hostFolder = root + "/C2";
  fs::create_directories(other.drives[0].hostFolder);  // a missing drive folder maps nothing
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  std::atomic<int> bad{0};
  for (int i = 0; i < 3; ++i)
    readers.emplace_back([&] {
      while (!stop) {
        auto p = Fs::HostPath("C:\\x");
        // Both folders are right at any moment, as a swap can fall between any two reads.
        if (!p || (*p != root + "/C/x" && *p != root + "/C2/x")) ++bad;
        if (GetDriveTypeA("C:\\") != DRIVE_FIXED) ++bad;
      }
    });
  DriveTable first = Fs::Table();
  for (int i = 0; i < 200; ++i) Fs::SetTable(i % 2 ? first : other);
  stop = true;
  // The joins come before bad is read and before TearDown removes the folders. Destroying a thread
  // that is still joinable would end the process.
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad, 0);
}

}  // namespace
