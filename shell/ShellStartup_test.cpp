/*
 * Runs the whole start-up in a scratch program folder and compares the title, the page, the URL
 * and the settings file left behind. A table drives the main test: a row gives the file's text and
 * the pages that exist, and the loop builds the folder from it before calling DecideStartup.
 * Further tests cover the splitting of the path, a backslash path and the exact match of
 * IsUIType40.
 */
#include "shell/ShellStartup.h"

#include <vector>

#include "platform/Fs.h"
#include "shell/ExeConfig.h"
#include "shell/ShellFixture.h"

namespace {

using StartupTest = ShellFixture;

// The loop recognizes these markers by address, so a row must name the constant itself; a literal
// with the same words would be taken for the text of a file.
constexpr char kUnchanged[] = "<unchanged>";
constexpr char kMissing[] = "<missing>";

struct StartCase {
  const char* name;
  const char* ini;                // cfg/execfg.ini, or kMissing
  std::vector<const char*> sets;  // page sets whose login.html exists
  // Null stands for the shortened form of kLong, which the loop works out.
  const char* title;
  const char* page;
  const char* iniAfter = kUnchanged;  // the file after start, or kUnchanged / kMissing
  bool readOnly = false;
  bool cfgFolder = true;
};

// These strings must stay above kCases: the last row keeps a pointer into kLongIni, and objects in
// one file are initialized in the order of their definitions.
const std::string kLong(300, 'x');
const std::string kLongIni = "[MAIN]\nWindowText=" + kLong + "\nUIType=40\n";

const StartCase kCases[] = {
    {"type 40 opens www4", "[MAIN]\nWindowText=Site\nUIType=40\n", {"www4", "www5", "www"}, "Site", "www4/login.html"},
    {"leading blank", "[MAIN]\nWindowText=Site\nUIType=\" 40\"\n", {"www4", "www5"}, "Site", "www5/login.html"},
    {"leading zero", "[MAIN]\nWindowText=Site\nUIType=040\n", {"www4", "www5"}, "Site", "www5/login.html"},
    {"trailing blank", "[MAIN]\nWindowText=Site\nUIType=\"40 \"\n", {"www4", "www5"}, "Site", "www5/login.html"},
    {"no www4 page falls back to www, not www5",
     "[MAIN]\nWindowText=Site\nUIType=40\n",
     {"www5", "www"},
     "Site",
     "www/login.html"},
    {"no www5 page falls back to www", "[MAIN]\nWindowText=Site\nUIType=50\n", {"www4"}, "Site", "www/login.html"},
    {"read-only file is not read nor changed",
     "[MAIN]\nWindowText=Site\nUIType=40\n",
     {"www4", "www5"},
     "Client",
     "www5/login.html",
     kUnchanged,
     true},
    {"empty WindowText gets the default written",
     "[MAIN]\nWindowText=\nUIType=40\n",
     {"www4"},
     "Client",
     "www4/login.html",
     "[MAIN]\nWindowText=Client\nUIType=40\n"},
    {"missing UIType gets the default written",
     "[MAIN]\nWindowText=Site\n",
     {"www4", "www5"},
     "Site",
     "www5/login.html",
     "[MAIN]\nWindowText=Site\nUIType=50\n"},
    {"missing file in an existing cfg folder is created",
     kMissing,
     {"www5"},
     "Client",
     "www5/login.html",
     "[MAIN]\nWindowText=Client\nUIType=50\n"},
    {"no cfg folder: defaults, nothing created",
     kMissing,
     {"www5"},
     "Client",
     "www5/login.html",
     kMissing,
     false,
     false},
    {"long title is cut to 259 bytes", kLongIni.c_str(), {"www4"}, nullptr, "www4/login.html"},
};

TEST_F(StartupTest, ChoosesTitleAndPageAndWritesDefaults) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture folder, so each starts from an empty one; this also takes away a
    // read-only file left by an earlier row.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Made even when the row has no settings file, because the start-up creates the file only in a
    // folder that is already there.
    if (c.cfgFolder) std::filesystem::create_directories(folder + "cfg");
    const std::string ini = folder + "cfg/execfg.ini";
    if (c.ini != kMissing) Put(ini, c.ini);
    if (c.readOnly) ReadOnly(ini);
    for (const char* set : c.sets) Put(folder + set + "/login.html", "<p>page</p>");

    ShellStartup s = DecideStartup(folder + "Corvane");

    // Of the 300 characters 259 remain, since the 260-byte read buffer keeps one byte for the
    // closing NUL.
    EXPECT_EQ(s.windowText, c.title ? std::string(c.title) : kLong.substr(0, 259));
    EXPECT_EQ(s.page, c.page);
    EXPECT_EQ(s.url, "file://" + folder + c.page);
    auto after = Bytes(ini);
    std::string expected = c.iniAfter == kUnchanged ? std::string(c.ini) : c.iniAfter;
    // A missing file reads as the text of kMissing, so a row that expects no file goes through the
    // same comparison.
    EXPECT_EQ(after.value_or(kMissing), expected);
  }
}

TEST_F(StartupTest, SplitsTheProgramPath) {
  ShellStartup s = DecideStartup(folder + "Corvane");
  EXPECT_EQ(s.fileName, "Corvane");
  EXPECT_EQ(s.folder, folder);
}

// A Windows-form program path keeps its backslashes in the settings path,
// the page and the URL.
TEST_F(StartupTest, KeepsTheFolderSeparator) {
  // Maps drive C: to the scratch root, so that "C:\app\" is the folder the next two lines fill.
  Fs::SetTable({{{'C', root, DriveKind::Fixed}}, "C:\\Windows"});
  Put(root + "/app/cfg/execfg.ini", "[MAIN]\nWindowText=Site\nUIType=40\n");
  Put(root + "/app/www4/login.html", "x");
  ShellStartup s = DecideStartup("C:\\app\\Corvane.exe");
  // The fixture's TearDown does not undo the table, so the test does it itself.
  Fs::ResetTable();
  EXPECT_EQ(s.fileName, "Corvane.exe");
  EXPECT_EQ(s.windowText, "Site");
  EXPECT_EQ(s.page, "www4\\login.html");
  EXPECT_EQ(s.url, "file://C:\\app\\www4\\login.html");
}

TEST(ShellConfig, OnlyTheExactTextFortySelectsWww4) {
  // Several of these, such as " 40", "040" and "+40", would count as 40 if the text were read as a
  // number.
  for (const char* t : {"40", " 40", "040", "40 ", "4", "400", "", "40\t", "+40"})
    EXPECT_EQ(IsUIType40(t), std::string(t) == "40") << '"' << t << '"';
}

}  // namespace
