/*
 * Runs the profile calls against a real file in a temporary drive and compares results both
 * through the reading calls and as raw bytes. Most cases put known bytes on disk with Put, act
 * through the drive path in kFile, and look at the outcome with Get or Bytes. The hook called
 * before the file is replaced serves two tests: one counts rewrites with it, the other ends a
 * child process in the middle of a write.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Fs.h"
#include "platform/Text.h"
#include "testing/TempDrive.h"

namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive.Ok());
    // The folder has to exist beforehand, since a write creates a file but no folders.
    fs::create_directories(root + "/C/cfg");
  }
  TempDrive drive{"profiletest"};
  // Bound to a member of drive, so drive must be declared first.
  const std::string& root = drive.root;
  std::string Host() const { return root + "/C/cfg/KxUserCfg.ini"; }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next call reads it. Binary mode keeps line ends as given.
  void Put(const std::string& text) const { std::ofstream(Host(), std::ios::binary) << text; }
  std::string Bytes() const {
    std::ifstream in(Host(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* def = u"<none>", DWORD size = 260,
                     DWORD* result = nullptr) const {
    char16_t buf[300];
    DWORD n = GetPrivateProfileStringW(section, key, def, buf, size, kFile);
    if (result) *result = n;
    return std::u16string(buf, n);
  }
  static constexpr const char16_t* kFile = u"C:\\cfg\\KxUserCfg.ini";
};

// Tests search this text for exact pieces and rewrite them to get the expected bytes, so a change
// here must keep those pieces in step.
const char* kSample =
    "; written by hand\r\n"
    "[Path]\r\n"
    "RecPath = C:\\Cam\\Rec  \r\n"
    "Quoted=\"  x  \"\r\n"
    "Empty=\r\n"
    "\r\n"
    "[SWITCHTIME]\r\n"
    "SwitchTime=15\r\n"
    "neg=-3\r\n"
    "junk=12abc\r\n"
    "word=abc\r\n";

TEST_F(ProfileTest, ReadingRules) {
  Put(kSample);
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* def;
    DWORD size;
    std::u16string text;
  } cases[] = {
      {u"path", u"recpath", nullptr, 260, u"C:\\Cam\\Rec"},  // case, blanks trimmed
      {u"PATH", u"Quoted", nullptr, 260, u"  x  "},          // one pair of quotes removed
      {u"Path", u"Empty", u"d", 260, u""},                   // present but empty: not the default
      {u"Path", u"Missing", u"dflt  ", 260, u"dflt"},        // default, trailing blanks cut
      {u"Nope", u"x", nullptr, 260, u""},
      {u"Path", u"RecPath", nullptr, 4, u"C:\\"},  // cut to size - 1
      {u"Path", u"SwitchTime", u"none", 260, u"none"},
  };
  for (const auto& c : cases) {
    DWORD n = 0;
    EXPECT_EQ(Get(c.section, c.key, c.def, c.size, &n), c.text);
    EXPECT_EQ(n, c.text.size());
  }

  const struct {
    const char16_t* key;
    int def;
    int value;
  } ints[] = {{u"SwitchTime", 10, 15}, {u"SWITCHTIME", 10, 15}, {u"missing", 10, 10},
              {u"neg", 0, -3},         {u"junk", 0, 12},        {u"word", 7, 0}};
  // Digits are read up to the first other character, so "12abc" gives 12 and "abc" gives 0 rather
  // than the default 7. The cast to int turns the wrapped unsigned result back into -3.
  for (const auto& c : ints) EXPECT_EQ(int(GetPrivateProfileIntW(u"switchtime", c.key, c.def, kFile)), c.value);
  // An empty value gives the default here, whereas the text call above returns it as empty.
  EXPECT_EQ(int(GetPrivateProfileIntW(u"Path", u"Empty", 5, kFile)), 5);
  EXPECT_EQ(int(GetPrivateProfileIntW(u"SWITCHTIME", u"SwitchTime", 10, u"C:\\cfg\\missing.ini")), 10);
  EXPECT_EQ(Get(u"Path", u"RecPath", u"d", 260), u"C:\\Cam\\Rec");
}

TEST_F(ProfileTest, ReadsUtf16FilesAndRewritesThemAsUtf8) {
  std::u16string wide = u"[A]\r\nk=\u00e9\r\n";
  std::string bytes = "\xFF\xFE";
  // UTF-16LE puts the low byte first.
  for (char16_t c : wide) bytes += std::string{char(c & 0xFF), char(c >> 8)};
  Put(bytes);
  EXPECT_EQ(Get(u"a", u"K"), u"\u00e9");
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"j", u"1", kFile));
  // The mark is gone, the accented letter takes two bytes, and the added line follows the file's
  // CRLF.
  EXPECT_EQ(Bytes(), "[A]\r\nk=\xC3\xA9\r\nj=1\r\n");
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
  Put(kSample);
  DWORD n = 0;
  // The length is given because the text holds NULs: 4 + 1 + 10 + 1 = 16, with the final extra NUL
  // not counted.
  EXPECT_EQ(Get(nullptr, nullptr, nullptr, 260, &n), std::u16string(u"Path\0SWITCHTIME\0", 16));
  EXPECT_EQ(Get(u"path", nullptr, nullptr, 260), std::u16string(u"RecPath\0Quoted\0Empty\0", 21));
  // Too small: cut, ending in two NULs, size - 2 returned.
  char16_t buf[8];
  // Eight characters hold six of the list, "Path", its NUL and "S", plus the two closing NULs.
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 8, kFile), 6u);
  EXPECT_EQ(std::u16string(buf, 8), std::u16string(u"Path\0S\0\0", 8));
  EXPECT_EQ(Get(u"none", nullptr, nullptr, 260), u"");
}

TEST_F(ProfileTest, WritingRules) {
  // The temporary file cannot be created in a folder that does not exist.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\nofolder\\x.ini"));
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", kFile));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", kFile));  // created
  // A file made from nothing gets plain "\n" line ends.
  EXPECT_EQ(Bytes(), "[S]\nk=v\n");
  EXPECT_TRUE(WritePrivateProfileStringW(u"s", u"K", u"w", kFile));  // same key, any case
  EXPECT_TRUE(WritePrivateProfileStringW(u"T", u"a", u"1", kFile));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"j", u"\u00e9\u4e2d", kFile));
  // The key written as "K" keeps its stored spelling "k", and "j" joins the first section instead
  // of going to the end of the file.
  EXPECT_EQ(Bytes(), "[S]\nk=w\nj=\xC3\xA9\xE4\xB8\xAD\n[T]\na=1\n");
  EXPECT_EQ(Get(u"S", u"J"), u"\u00e9\u4e2d");
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", nullptr, kFile));  // delete a key
  // Deleting a key that is not there still succeeds.
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"gone", nullptr, kFile));
  EXPECT_TRUE(WritePrivateProfileStringW(u"T", nullptr, nullptr, kFile));  // delete a section
  EXPECT_EQ(Bytes(), "[S]\nj=\xC3\xA9\xE4\xB8\xAD\n");
  // Deletions alone succeed on a missing file and must not create it.
  EXPECT_TRUE(WritePrivateProfileStringW(u"X", nullptr, nullptr, u"C:\\cfg\\absent.ini"));
  EXPECT_FALSE(fs::exists(root + "/C/cfg/absent.ini"));
}

TEST_F(ProfileTest, KeepsTheRestOfTheFile) {
  Put(kSample);
  EXPECT_TRUE(WritePrivateProfileStringW(u"SWITCHTIME", u"SwitchTime", u"20", kFile));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Path", u"CapPath", u"C:\\Cap", kFile));
  std::string expected = kSample;
  expected.replace(expected.find("SwitchTime=15"), 13, "SwitchTime=20");
  // The offset of 2 steps over the line end of "Empty=", so the new key is expected before the
  // blank line that closes the section.
  expected.insert(expected.find("\r\n\r\n[SWITCHTIME]") + 2, "CapPath=C:\\Cap\r\n");
  EXPECT_EQ(Bytes(), expected);
}

TEST_F(ProfileTest, RefusedWritesLeaveTheFileAlone) {
  Put(kSample);
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } refused[] = {{u"Pa\nth", u"k", u"v"},       {u"Path", u"k\r", u"v"}, {u"Path", u"k", u"v\nw"},
                 {u"Path", u"k", u"v\r\n[X]"},  {u"Path", u"a=b", u"v"}, {u"Path", u"[X]", u"v"},
                 {u"Pa\rth", nullptr, nullptr}, {u"M]x", u"k", u"v"},    {u"]", nullptr, nullptr}};
  // The rules hold for deletions too: a section named "]" is refused even with a null key. A
  // trailing "\r" is refused, not trimmed away as a blank would be.
  for (const auto& r : refused) EXPECT_FALSE(WritePrivateProfileStringW(r.section, r.key, r.value, kFile));
  EXPECT_EQ(Bytes(), kSample);

  ::chmod(Host().c_str(), 0444);  // read-only, even for root
  // The folder still allows a rename, so the refusal has to come from the check of the file
  // itself.
  EXPECT_FALSE(WritePrivateProfileStringW(u"Path", u"RecPath", u"x", kFile));
  EXPECT_FALSE(WritePrivateProfileStringW(u"Path", nullptr, nullptr, kFile));
  EXPECT_EQ(Bytes(), kSample);
  EXPECT_EQ(Get(u"Path", u"RecPath"), u"C:\\Cam\\Rec");
}

// Whether a value reads back as it was written, as the reader itself tells.
TEST_F(ProfileTest, ValuesThatReadBack) {
  const struct {
    std::u16string value;
    bool readsBack;
  } cases[] = {
      {u"", true},     {u"a b", true},    {u"a=b;c]", true}, {u"\"x", true},      {u"'x\"", true},
      {u"\"", true},   {u"x\"y\"", true}, {u" x", false},    {u"x ", false},      {u"\tx", false},
      {u"x\t", false}, {u"\"x\"", false}, {u"''", false},    {u"\" x \"", false}, {std::u16string(u"a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8FromUtf16(c.value));
    // The prediction is compared first, then the same value makes a real trip through the file, so
    // the two cannot drift apart. The value with a NUL is written as "a" alone and so reads back
    // different.
    EXPECT_EQ(ProfileValueReadsBack(c.value), c.readsBack);
    ASSERT_TRUE(WritePrivateProfileKeys(std::vector<ProfileWrite>{{u"S", u"k", c.value}}, kFile));
    EXPECT_EQ(Get(u"S", u"k") == c.value, c.readsBack);
  }
}

// Several keys with one rewrite: applied in order under the rules of one
// key's write, and one refused change leaves the whole file alone.
TEST_F(ProfileTest, SeveralKeysInOneWrite) {
  Put(kSample);
  int rewrites = 0;
  // The hook runs once for each replacement of the file, which makes it a counter of rewrites. It
  // refers to a local variable, so it must be removed before the test returns.
  ProfileSetBeforeReplaceHook([&](const std::string&) { ++rewrites; });
  // The order matters: the fourth change must find the section and key made by the third and
  // overwrite the value, despite the different case.
  const ProfileWrite writes[] = {
      {u"SWITCHTIME", u"SwitchTime", u"20"},
      {u"Path", u"CapPath", u"C:\\Cap"},
      {u"New", u"a", u"1"},
      {u"new", u"A", u"2"},
      {u"Path", u"Empty", std::nullopt},
      {u"SWITCHTIME", std::nullopt, {}},
  };
  EXPECT_TRUE(WritePrivateProfileKeys(writes, kFile));
  EXPECT_EQ(rewrites, 1);
  std::string expected = kSample;
  // CapPath is inserted after Empty, the last key, and Empty is then deleted, so one takes the
  // other's place.
  expected.replace(expected.find("Empty=\r\n"), 8, "CapPath=C:\\Cap\r\n");
  expected.erase(expected.find("[SWITCHTIME]"));
  EXPECT_EQ(Bytes(), expected + "[New]\r\na=2\r\n");

  const std::string before = Bytes();
  for (const ProfileWrite& bad : {ProfileWrite{u"Path", u"k", u"v\nw"}, ProfileWrite{u"Path", u"a=b", u"v"},
                                  ProfileWrite{u"P\nath", std::nullopt, {}}}) {
    // The acceptable change stands first, to show that it is not applied when the one after it is
    // refused.
    const ProfileWrite pair[] = {{u"Path", u"RecPath", u"x"}, bad};
    EXPECT_FALSE(WritePrivateProfileKeys(pair, kFile));
  }
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(rewrites, 1);
  ProfileSetBeforeReplaceHook(nullptr);
}

// A section read once answers as the single-key reads do.
TEST_F(ProfileTest, SectionReadOnce) {
  // The sample ends inside SWITCHTIME, so the added "recpath" belongs there and is no duplicate
  // within Path. The second Path section then shows that its keys are not merged into the first.
  Put(kSample + std::string("recpath=second\r\n[Path]\r\nLater=1\r\n"));
  const ProfileSection path(u"path", kFile);
  EXPECT_EQ(path.Keys(), (std::vector<std::u16string>{u"RecPath", u"Quoted", u"Empty"}));
  EXPECT_EQ(path.Value(u"RECPATH"), Get(u"Path", u"RecPath"));
  EXPECT_EQ(path.Value(u"Quoted"), u"  x  ");
  EXPECT_EQ(path.Value(u"Empty"), u"");
  EXPECT_EQ(path.Value(u"Later"), std::nullopt);  // only the first section of a name counts
  const ProfileSection numbers(u"SWITCHTIME", kFile);
  EXPECT_EQ(numbers.Keys().size(), 5u);  // the second "recpath" is one of its own
  EXPECT_EQ(numbers.Int(u"switchtime", 10), 15u);
  EXPECT_EQ(int(numbers.Int(u"neg", 0)), -3);
  EXPECT_EQ(numbers.Int(u"missing", 7), 7u);
  EXPECT_TRUE(ProfileSection(u"none", kFile).Keys().empty());
  Put("[A]\nk=first\nK=second\n");  // a key twice: its first line counts
  const ProfileSection twice(u"A", kFile);
  EXPECT_EQ(twice.Keys(), std::vector<std::u16string>{u"k"});
  EXPECT_EQ(twice.Value(u"K"), Get(u"A", u"k"));
  EXPECT_TRUE(ProfileSection(u"Path", u"C:\\cfg\\missing.ini").Keys().empty());
}

TEST_F(ProfileTest, KeepsPermissionsAndReadsBareNamesFromTheWindowsFolder) {
  Put("[A]\nk=1\n");
  ::chmod(Host().c_str(), 0640);
  // The file is replaced by a newly created one, so 0640 survives only if the mode is copied over.
  EXPECT_TRUE(WritePrivateProfileStringW(u"A", u"k", u"2", kFile));
  struct stat st;
  ASSERT_EQ(::stat(Host().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  fs::create_directories(root + "/C/Windows");
  // A name without a slash must land in the Windows folder for writing and reading alike.
  EXPECT_TRUE(WritePrivateProfileStringW(u"MAIN", u"UIType", u"3", u"win.ini"));
  EXPECT_TRUE(fs::exists(root + "/C/Windows/win.ini"));
  EXPECT_EQ(GetPrivateProfileIntW(u"main", u"uitype", 0, u"win.ini"), 3u);
}

TEST_F(ProfileTest, InterruptedWriteLeavesTheOldFile) {
  Put(kSample);
  // The write is cut off in a child process so that the test itself lives on. The child leaves
  // through _exit on both paths, which skips the fixture's teardown and the test runner's own exit
  // work.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Dies after the new content is complete in the temporary file but before
    // it replaces the old one, as a crash or power cut there would.
    ProfileSetBeforeReplaceHook([](const std::string&) { ::_exit(3); });
    WritePrivateProfileStringW(u"SWITCHTIME", u"SwitchTime", u"99", kFile);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Had the hook not run, the child would have ended with 0 and the checks below would prove
  // nothing.
  ASSERT_EQ(WEXITSTATUS(status), 3);  // really interrupted there

  EXPECT_EQ(Bytes(), kSample);
  EXPECT_EQ(GetPrivateProfileIntW(u"SWITCHTIME", u"SwitchTime", 10, kFile), 15u);
  int strays = 0;
  for (const auto& e : fs::directory_iterator(root + "/C/cfg"))
    if (e.path().filename() != "KxUserCfg.ini") ++strays;
  EXPECT_EQ(strays, 1);  // the abandoned temporary file, which nobody reads

  // The stray file does not get in the way: this process has another id, so its temporary file has
  // another name.
  EXPECT_TRUE(WritePrivateProfileStringW(u"SWITCHTIME", u"SwitchTime", u"30", kFile));
  EXPECT_EQ(GetPrivateProfileIntW(u"SWITCHTIME", u"SwitchTime", 10, kFile), 30u);
  EXPECT_EQ(Get(u"Path", u"RecPath"), u"C:\\Cam\\Rec");
}

}  // namespace
