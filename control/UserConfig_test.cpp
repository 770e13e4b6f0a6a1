#include "control/UserConfig.h"

#include <gtest/gtest.h>

#include "control/ClientNames.h"
#include "testing/UserConfigFixture.h"

namespace {

using Kind = DriveKind;
using UserConfig = UserConfigFixture;

std::string Code(const std::optional<std::string>& answer) { return answer ? *answer : std::string("<null>"); }
const std::string kDone = "{\"Code\":0,\"Data\":\"null\"}\n";
const std::string kNoEdition = "{\"Code\":1,\"Data\":\"null\"}\n";
const std::string kNotStored = "{\"Code\":4,\"Data\":\"null\"}\n";

TEST_F(UserConfig, CandidateDrives) {
  const struct {
    const char16_t* edition;
    std::vector<Drive> drives;
    const char* windowsDir;
    std::vector<std::u16string> expected;
  } cases[] = {
      // Removable drives and CD-ROMs never hold default folders.
      {u"OEM010",
       {{'C', Kind::Fixed}, {'D', Kind::Fixed}, {'E', Kind::Removable}, {'F', Kind::CdRom}, {'G', Kind::Fixed}},
       "C:\\Windows",
       {u"C:", u"D:", u"G:"}},
      {u"OEM010", {{'C', Kind::Removable}, {'D', Kind::CdRom}}, "C:\\Windows", {u"C:"}},
      // The YUX edition wants a fixed D: or else only the Windows drive.
      {u"YUX", {{'C', Kind::Fixed}, {'E', Kind::Fixed}}, "C:\\Windows", {u"C:"}},
      {u"YUX", {{'C', Kind::Fixed}, {'D', Kind::CdRom}, {'E', Kind::Fixed}}, "C:\\Windows", {u"C:"}},
      {u"YUX", {{'C', Kind::Fixed}, {'D', Kind::Fixed}, {'E', Kind::Fixed}}, "C:\\Windows", {u"C:", u"D:", u"E:"}},
      {u"YUX", {{'C', Kind::Removable}, {'E', Kind::Fixed}}, "E:\\Windows", {u"E:"}},
      // A Windows folder that is a drive's root keeps that drive out, except
      // for QUILLSTAR; the comparison ignores case.
      {u"OEM010", {{'C', Kind::Fixed}, {'E', Kind::Fixed}}, "C:\\", {u"E:"}},
      {u"OEM010", {{'C', Kind::Fixed}, {'E', Kind::Fixed}}, "c:\\", {u"E:"}},
      {u"QUILLSTAR", {{'C', Kind::Fixed}, {'E', Kind::Fixed}}, "C:\\", {u"C:", u"E:"}},
      {u"OEM010", {{'C', Kind::Fixed}}, "C:\\", {u"C:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8FromUtf16(c.edition) + " " + c.windowsDir);
    g_strClientName = c.edition;
    SetDrives(c.drives, c.windowsDir);
    int count = -1;
    CString drives[26];
    ASSERT_TRUE(GetCandidateDrives(count, drives));
    std::vector<std::u16string> got;
    for (int i = 0; i < count; ++i) got.push_back(drives[i].str());
    EXPECT_EQ(got, c.expected);
  }

  SetDrives({{'C', Kind::Fixed}}, "C:\\" + std::string(300, 'w'));  // cannot be read into 256 bytes
  int count = -1;
  CString drives[26];
  EXPECT_FALSE(GetCandidateDrives(count, drives));
  EXPECT_EQ(count, 0);
}

// "MainType" 1 over edition, drives, base folder and an existing settings
// file: the folders and numbers that end up in the globals and the file.
TEST_F(UserConfig, EditionsFoldersAndExistingFiles) {
  const struct {
    const char* name;
    const char* edition;
    std::vector<Drive> drives;
    const char* windowsDir;
    const char* floder;
    const char* existing;  // settings file before the command; null for none
    const char* rec;
    const char* cap;
    int switchTime;
    int recFileType;
  } cases[] = {
      {"yux without D",
       "YUX",
       {{'C', Kind::Fixed}, {'E', Kind::Fixed}},
       "C:\\Windows",
       "",
       nullptr,
       "C:\\YUXCamera\\Rec",
       "C:\\YUXCamera\\Cap",
       15,
       2},
      {"yux with D",
       "YUX",
       {{'C', Kind::Fixed}, {'D', Kind::Fixed}},
       "C:\\Windows",
       "Mine",
       nullptr,
       "C:\\Mine\\Rec",
       "C:\\Mine\\Cap",
       15,
       2},
      {"yux on the Windows drive",
       "YUX",
       {{'C', Kind::Removable}, {'E', Kind::Fixed}},
       "E:\\Windows",
       "",
       nullptr,
       "E:\\YUXCamera\\Rec",
       "E:\\YUXCamera\\Cap",
       15,
       2},
      {"quillstar",
       "QUILLSTAR",
       {{'D', Kind::Fixed}, {'E', Kind::Fixed}},
       "D:\\Windows",
       "",
       nullptr,
       "C:\\Quillstar\\Rec",
       "C:\\Quillstar\\Cap",
       15,
       2},
      {"quillstar named",
       "QUILLSTAR",
       {{'D', Kind::Fixed}},
       "D:\\Windows",
       "Q",
       nullptr,
       "C:\\Q\\Rec",
       "C:\\Q\\Cap",
       15,
       2},
      {"travendor",
       "TRAVENDOR",
       {{'D', Kind::Fixed}},
       "D:\\Windows",
       "",
       nullptr,
       "C:\\Travendor\\IPCam\\Rec",
       "C:\\Travendor\\IPCam\\Cap",
       15,
       2},
      {"travendor named",
       "TRAVENDOR",
       {{'D', Kind::Fixed}},
       "D:\\Windows",
       "T",
       nullptr,
       "C:\\T\\Rec",
       "C:\\T\\Cap",
       15,
       2},
      {"other",
       "OEM010",
       {{'C', Kind::Fixed}, {'E', Kind::Fixed}},
       "C:\\Windows",
       "Cam",
       nullptr,
       "C:\\Cam\\Rec",
       "C:\\Cam\\Cap",
       15,
       2},
      {"other, first fixed drive",
       "PELAR",
       {{'C', Kind::Removable}, {'E', Kind::Fixed}},
       "C:\\Windows",
       "Cam",
       nullptr,
       "E:\\Cam\\Rec",
       "E:\\Cam\\Cap",
       15,
       2},
      {"other, no base folder",
       "OEM010",
       {{'C', Kind::Fixed}},
       "C:\\Windows",
       "",
       nullptr,
       "C:\\Rec",  // no empty folder name between two separators
       "C:\\Cap",
       15,
       2},
      // An existing file wins over the page; what it lacks takes the
      // defaults, and empty folders come from drive 0 whatever the edition.
      {"existing, no switch time",
       "YUX",
       {{'C', Kind::Fixed}, {'D', Kind::Fixed}},
       "C:\\Windows",
       "F",
       "[REC_FILETYPE]\nRecFileType=3\n[Path]\nRecPath=D:\\Mine\nCapPath=\n",
       "D:\\Mine",
       "C:\\F\\Cap",
       10,
       3},
      {"existing, no path section",
       "QUILLSTAR",
       {{'E', Kind::Fixed}},
       "E:\\Windows",
       "Cam",
       "[SWITCHTIME]\nSwitchTime=5\n",
       "E:\\Cam\\Rec",
       "E:\\Cam\\Cap",
       5,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Cfg());
    if (c.existing) Put(Cfg(), c.existing);
    SetDrives(c.drives, c.windowsDir);
    Json::Value cmd;
    cmd["MainType"] = 1;
    cmd["Data"]["ClientName"] = c.edition;
    Json::Value& path = cmd["Data"]["Path"];
    path["Floder"] = c.floder;
    path["Record"] = "Rec";
    path["Capture"] = "Cap";
    path["Download"] = "Down";
    path["RecFileType"] = 2;
    path["SwitchTime"] = 15;
    path["PlayBackRatio"] = 4;
    path["CapFileType"] = 1;
    ASSERT_EQ(Code(page.Send(JsonWrite(cmd))), kDone);

    EXPECT_EQ(g_strClientName.Utf8(), c.edition);
    EXPECT_EQ(Settings().strRecPath.Utf8(), c.rec);
    EXPECT_EQ(Settings().strCapPath.Utf8(), c.cap);
    EXPECT_EQ(Settings().nSwitchTime, c.switchTime);
    EXPECT_EQ(Settings().nRecFileType, c.recFileType);
    EXPECT_EQ(Value(u"REC_FILETYPE", u"RecFileType"), std::to_string(c.recFileType));
    if (!c.existing) {  // a first start stores what it chose
      EXPECT_EQ(Value(u"Path", u"RecPath"), c.rec);
      EXPECT_EQ(Value(u"Path", u"CapPath"), c.cap);
      EXPECT_EQ(Value(u"SWITCHTIME", u"SwitchTime"), "15");
      EXPECT_EQ(Value(u"PLAYBACK_RATIO", u"PlayBackRatio"), "4");
      EXPECT_EQ(Value(u"CAP_FILETYPE", u"CapFileType"), "1");
      EXPECT_EQ(Settings().nCapFileType, 1);
    } else {  // a later one only writes the file type back
      EXPECT_EQ(Value(u"SWITCHTIME", u"SwitchTime"), c.switchTime == 10 ? "<none>" : "5");
      EXPECT_EQ(Settings().nCapFileType, 0);
      EXPECT_EQ(Settings().nPlayBackRatio, 0);
    }
  }
}

TEST_F(UserConfig, FirstStartWithoutNumbersOrPath) {
  ASSERT_EQ(Code(page.Send(R"({"MainType":1,"Data":{"ClientName":"VELMORA"}})")), kDone);
  EXPECT_EQ(Settings().nRecFileType, 0);
  EXPECT_EQ(Settings().nSwitchTime, 10);  // the file's default, not zero minutes
  EXPECT_EQ(Value(u"CAP_FILETYPE", u"CapFileType"), "<none>");
  EXPECT_EQ(Value(u"Path", u"DownPath"), "C:\\");
  // The second start reads what the first one stored.
  ASSERT_EQ(Code(page.Send(R"({"MainType":1,"Data":{"ClientName":"VELMORA","Path":{"SwitchTime":3}}})")), kDone);
  EXPECT_EQ(Settings().nSwitchTime, 10);
}

TEST_F(UserConfig, EditionChoice) {
  const struct {
    const char* data;
    const char* edition;  // null: refused with code 1, nothing changes
  } cases[] = {
      {R"({"ClientIndex":1})", "YUX"},
      {R"({"ClientIndex":277})", "OEM277"},
      {R"({"ClientIndex":0,"ClientName":"PELAR"})", "GENERIC"},
      {R"({"ClientIndex":null,"ClientName":"FENDRA"})", "FENDRA"},
      {R"({"ClientName":"pelar"})", "pelar"},
      {R"({"ClientIndex":278})", nullptr},
      {R"({"ClientIndex":-1,"ClientName":"PELAR"})", nullptr},
      {R"({"ClientIndex":4294967296})", nullptr},
      {R"({"ClientIndex":"3"})", nullptr},
      {R"({"ClientName":5})", nullptr},
      {R"({"ClientName":null})", nullptr},
      {R"({})", nullptr},
      {R"([1])", nullptr},
      {R"("YUX")", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    std::filesystem::remove(Cfg());
    g_strClientName = u"BEFORE";
    Settings().strRecPath = u"X:\\before";
    std::string answer = Code(page.Send(std::string(R"({"MainType":1,"Data":)") + c.data + "}"));
    if (c.edition) {
      EXPECT_EQ(answer, kDone);
      EXPECT_EQ(g_strClientName.Utf8(), c.edition);
      EXPECT_TRUE(Exists(Cfg()));
    } else {
      EXPECT_EQ(answer, kNoEdition);
      EXPECT_EQ(g_strClientName.Utf8(), "BEFORE");
      EXPECT_EQ(Settings().strRecPath.Utf8(), "X:\\before");
      EXPECT_FALSE(Exists(Cfg()));
    }
  }
  EXPECT_EQ(Code(page.Send(R"({"MainType":1})")), kNoEdition);

  // Every edition another part of the control asks for by name is in the table.
  for (const char* name : {"YUX", "TORVA", "PELAR", "VELMORA", "TRAVENDOR", "FENDRA", "QUILLSTAR"}) {
    int found = 0;
    for (const char* row : g_ClientNameTable) found += std::string(row) == name;
    EXPECT_EQ(found, 1) << name;
  }
}

// A "Path" with any value of the wrong kind, or a number its setting cannot
// hold, is refused whole before anything changes: no file, no edition, no
// setting, and an existing file untouched.
TEST_F(UserConfig, PathValuesOfTheWrongKindChangeNothing) {
  const char* paths[] = {
      R"({"SwitchTime":1e12})",
      R"({"RecFileType":3000000000})",
      R"({"RecFileType":-1})",
      R"({"CapFileType":-1e15})",
      R"({"PlayBackRatio":"2"})",
      R"({"UIType":true})",
      R"({"UIType":"2"})",
      R"({"SwitchTime":"30"})",
      R"({"Record":["Rec"]})",
      R"({"Floder":5})",
      R"({"Capture":{}})",
      R"({"Download":false,"RecFileType":1})",
      R"("C:/Cam")",
      R"([])",
  };
  for (bool fileThere : {false, true}) {
    for (const char* path : paths) {
      SCOPED_TRACE(std::string(path) + (fileThere ? " (file there)" : ""));
      std::filesystem::remove(Cfg());
      const std::string before = "[SWITCHTIME]\nSwitchTime=7\n";
      if (fileThere) Put(Cfg(), before);
      g_strClientName = u"BEFORE";
      Settings().strRecPath = u"X:\\before";
      Settings().nSwitchTime = 7;
      EXPECT_EQ(Code(page.Send(std::string(R"({"MainType":1,"Data":{"ClientName":"YUX","Path":)") + path + "}}")),
                kNoEdition);
      EXPECT_EQ(g_strClientName.Utf8(), "BEFORE");
      EXPECT_EQ(Settings().strRecPath.Utf8(), "X:\\before");
      EXPECT_EQ(Settings().nSwitchTime, 7);
      if (fileThere) EXPECT_EQ(Bytes(Cfg()), before);
      else EXPECT_FALSE(Exists(Cfg()));
    }
  }
  // The edges an int holds are taken; reals are cut toward zero.
  std::filesystem::remove(Cfg());
  ASSERT_EQ(Code(page.Send(R"({"MainType":1,"Data":{"ClientName":"YUX","Path":{"RecFileType":2147483647,)"
                           R"("SwitchTime":-2147483648,"CapFileType":2.9}}})")),
            kDone);
  EXPECT_EQ(Value(u"REC_FILETYPE", u"RecFileType"), "2147483647");
  EXPECT_EQ(Value(u"SWITCHTIME", u"SwitchTime"), "-2147483648");
  EXPECT_EQ(Settings().nCapFileType, 2);
}

TEST_F(UserConfig, SettingsThatCannotBeStored) {
  auto shown = [&] { return Code(page.Send(R"({"MainType":18,"SubType":19})")); };
  const std::string content = "[SWITCHTIME]\nSwitchTime=7\n";
  const std::string first = R"({"MainType":1,"Data":{"ClientName":"OEM010","Path":{"Floder":"KxVideo",)"
                            R"("Record":"Record","Capture":"Capture","Download":"Download","RecFileType":4,)"
                            R"("SwitchTime":20,"CapFileType":1}}})";
  const std::string pageValues = R"({"Code":0,"Data":{"CapFileType":1,"CapPath":"C:\\KxVideo\\Capture",)"
                                 R"("PlayBackDownloadPath":"C:\\KxVideo\\Download","RecFileType":4,)"
                                 R"("RecPath":"C:\\KxVideo\\Record","SwitchTime":20}})"
                                 "\n";

  // A file that cannot be written (read-only: taken as no file) keeps its
  // bytes, and the page's settings hold for the session all the same.
  Put(Cfg(), content);
  ReadOnly(Cfg());
  EXPECT_EQ(Code(page.Send(first)), kNotStored);
  EXPECT_EQ(g_strClientName.Utf8(), "OEM010");
  EXPECT_EQ(Bytes(Cfg()), content);
  EXPECT_EQ(shown(), pageValues);
  // A later start reads no file it cannot write: it takes the page's again.
  Settings() = UserSettings{};
  EXPECT_EQ(Code(page.Send(first)), kNotStored);
  EXPECT_EQ(shown(), pageValues);

  // No drive at all: the Windows folder cannot be read.
  std::filesystem::remove(Cfg());
  SetDrives({{'C', Kind::Fixed}}, "C:\\" + std::string(300, 'w'));
  EXPECT_EQ(Code(page.Send(R"({"MainType":1,"Data":{"ClientName":"YUX"}})")), kNotStored);
  EXPECT_EQ(g_strClientName.Utf8(), "YUX");
  EXPECT_FALSE(Exists(Cfg()));
  EXPECT_EQ(shown(), pageValues);
}

// A folder no file can hold, too long for the names of the files made in
// it or holding a line break (which would split the settings file), is not
// taken: a first start takes the edition's default for it, or the folder
// the settings had when even that cannot hold files, and takes the rest of
// the page's settings; a later start keeps the folders it had. Either
// answers code 4. A first start stores what it took unless the file is
// read-only, which it leaves as it was.
TEST_F(UserConfig, FoldersNoFileCanHold) {
  const std::string atBound(kMaxSettingsFolderBytes - 7, 'f');  // "C:\" + it + "\Rec" fills the bound
  const std::string tooLong = std::string(300, 'f');
  std::string twoByte;  // fewer characters than the bound, more bytes
  while (twoByte.size() <= atBound.size()) twoByte += "\xc3\xa9";
  const std::string tooLongStored = "[Path]\nRecPath=C:\\" + atBound + "\\Reco\n";
  const std::string later = "[SWITCHTIME]\nSwitchTime=7\n";
  const struct {
    const char* name;
    const char* edition;
    std::string floder;
    const char* existing;  // settings file before; null for none
    bool readOnly;         // the existing file
    std::string rec;       // the recording folder afterwards
    int switchTime;        // afterwards: the page's 20 on a first start
    const std::string& answer;
  } cases[] = {
      {"at the bound", "OEM010", atBound, nullptr, false, "C:\\" + atBound + "\\Rec", 20, kDone},
      {"one past it", "OEM010", atBound + "f", nullptr, false, "C:\\Rec", 20, kNotStored},
      {"too long, YUX", "YUX", tooLong, nullptr, false, "C:\\YUXCamera\\Rec", 20, kNotStored},
      {"counted in UTF-8", "YUX", twoByte, nullptr, false, "C:\\YUXCamera\\Rec", 20, kNotStored},
      {"line break", "YUX", "a\nb", nullptr, false, "C:\\YUXCamera\\Rec", 20, kNotStored},
      {"carriage return", "OEM010", "a\rb", nullptr, false, "C:\\Rec", 20, kNotStored},
      {"line break, too long", "YUX", "a\n" + tooLong, nullptr, false, "C:\\YUXCamera\\Rec", 20, kNotStored},
      {"too long, read-only file", "YUX", tooLong, later.c_str(), true, "C:\\YUXCamera\\Rec", 20, kNotStored},
      {"line break, read-only file", "YUX", "a\nb", later.c_str(), true, "C:\\YUXCamera\\Rec", 20, kNotStored},
      {"both, read-only file", "OEM010", "a\n" + tooLong, later.c_str(), true, "C:\\Rec", 20, kNotStored},
      {"stored folders win", "YUX", tooLong, "[Path]\nRecPath=C:\\Mine\n", false, "C:\\Mine", 10, kNotStored},
      {"too long, later: kept", "YUX", tooLong, later.c_str(), false, "X:\\had", 7, kNotStored},
      {"line break, later: kept", "YUX", "a\nb", later.c_str(), false, "X:\\had", 7, kNotStored},
      {"both, later: kept", "OEM010", "a\r" + tooLong, later.c_str(), false, "X:\\had", 7, kNotStored},
      {"too long stored: kept", "YUX", "Cam", tooLongStored.c_str(), false, "X:\\had", 10, kNotStored},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Cfg());
    if (c.existing) Put(Cfg(), c.existing);
    if (c.readOnly) ReadOnly(Cfg());
    Settings().strRecPath = u"X:\\had";
    Settings().nSwitchTime = 0;
    Json::Value cmd;
    cmd["MainType"] = 1;
    cmd["Data"]["ClientName"] = c.edition;
    cmd["Data"]["Path"]["Floder"] = c.floder;
    cmd["Data"]["Path"]["Record"] = "Rec";
    cmd["Data"]["Path"]["Capture"] = "Cap";
    cmd["Data"]["Path"]["SwitchTime"] = 20;
    EXPECT_EQ(Code(page.Send(JsonWrite(cmd))), c.answer);
    EXPECT_EQ(Settings().strRecPath.Utf8(), c.rec);
    EXPECT_EQ(Settings().nSwitchTime, c.switchTime);
    if (c.readOnly) {
      EXPECT_EQ(Bytes(Cfg()), c.existing);
    } else if (!c.existing) {
      EXPECT_EQ(Value(u"Path", u"RecPath"), c.rec);  // a first start stores what it took
    }
    for (const CString* folder : {&Settings().strRecPath, &Settings().strCapPath, &Settings().strDownPath}) {
      EXPECT_TRUE(FolderLeavesRoomForFiles(folder->str())) << folder->Utf8().size();
      EXPECT_EQ(folder->str().find_first_of(u"\r\n"), std::u16string::npos) << folder->Utf8();
    }
  }
}

// "MainType" 1 takes a folder from the page's names by the rule 18/21
// applies to the page's own folders, so that a page can always write back
// what it was given. A control character in the base folder (a NUL too,
// which would cut the name) gives way to the edition's default base; one in
// a sub-folder name to the kind's own sub-folder. A later start keeps the
// folders it had.
TEST_F(UserConfig, OneRuleForTheFoldersOfBothCommands) {
  const std::string nul("Ca\0m", 4);
  const struct {
    const char* name;
    const char* edition;
    std::string floder, record, capture;
    bool later;       // the file is there, with no folders stored
    std::string rec;  // the folders afterwards
    std::string cap;
  } cases[] = {
      {"plain names", "OEM010", "Cam", "Rec", "Cap", false, "C:\\Cam\\Rec", "C:\\Cam\\Cap"},
      {"line break in a sub-folder", "OEM010", "Cam", "Re\nc", "Cap", false, "C:\\Cam\\Record", "C:\\Cam\\Cap"},
      {"both names, YUX", "YUX", "a\nb", "Re\nc", "Ca\rp", false, "C:\\YUXCamera\\Record", "C:\\YUXCamera\\Capture"},
      {"NUL in the base", "OEM010", nul, "Rec", "Cap", false, "C:\\Rec", "C:\\Cap"},
      {"NUL in the base, QUILLSTAR", "QUILLSTAR", nul, "Rec", "Cap", false, "C:\\Quillstar\\Rec", "C:\\Quillstar\\Cap"},
      {"NUL in a sub-folder", "OEM010", "Cam", "Rec", std::string("C\0p", 3), false, "C:\\Cam\\Rec",
       "C:\\Cam\\Capture"},
      {"tab in the base", "OEM010", "Ca\tm", "Rec", "Cap", false, "C:\\Rec", "C:\\Cap"},
      {"DEL in a sub-folder", "OEM010", "Cam", "R\x7f", "Cap", false, "C:\\Cam\\Record", "C:\\Cam\\Cap"},
      {"unit separator in a sub-folder", "TRAVENDOR", "", "Rec", "C\x1f", false, "C:\\Travendor\\IPCam\\Rec",
       "C:\\Travendor\\IPCam\\Capture"},
      {"NUL in the base, later: kept", "OEM010", nul, "Rec", "Cap", true, "X:\\had", "X:\\had"},
      {"tab in a sub-folder, later: kept", "OEM010", "Cam", "R\tc", "Cap", true, "X:\\had", "C:\\Cam\\Cap"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Cfg());
    if (c.later) Put(Cfg(), "[SWITCHTIME]\nSwitchTime=7\n");
    Settings().strRecPath = u"X:\\had";
    Settings().strCapPath = u"X:\\had";
    Json::Value cmd;
    cmd["MainType"] = 1;
    cmd["Data"]["ClientName"] = c.edition;
    cmd["Data"]["Path"]["Floder"] = c.floder;
    cmd["Data"]["Path"]["Record"] = c.record;
    cmd["Data"]["Path"]["Capture"] = c.capture;
    const bool plain = c.rec == "C:\\Cam\\Rec" && c.cap == "C:\\Cam\\Cap";
    EXPECT_EQ(Code(page.Send(JsonWrite(cmd))), plain ? kDone : kNotStored);
    EXPECT_EQ(Settings().strRecPath.Utf8(), c.rec);
    EXPECT_EQ(Settings().strCapPath.Utf8(), c.cap);
    if (!c.later) { EXPECT_EQ(Value(u"Path", u"RecPath"), c.rec); }
    // What the page is shown, it may write back.
    std::optional<std::string> shown = page.Send(R"({"MainType":18,"SubType":19})");
    ASSERT_TRUE(shown);
    Json::Value write;
    write["MainType"] = 18;
    write["SubType"] = 21;
    write["Data"] = Parse(*shown)["Data"];
    EXPECT_EQ(Code(page.Send(JsonWrite(write))), kDone);
  }
}

TEST_F(UserConfig, UiTypeOfTheShellsFile) {
  const struct {
    const char* name;
    const char* before;  // null: no file
    bool readOnly;
    const char* uiType;  // the page's value as JSON; null for none
    const char* after;   // null: unchanged
  } cases[] = {
      {"missing file is never created", nullptr, false, "2", nullptr},
      {"differs", "[MAIN]\nWindowText=Kx\nUIType = 1\n", false, "2", "[MAIN]\nWindowText=Kx\nUIType=2\n"},
      {"same value", "[MAIN]\nUIType = 2\n", false, "2", nullptr},
      {"no key reads as 0", "[MAIN]\nWindowText=Kx\n", false, "0", nullptr},
      {"no key, new value", "[MAIN]\nWindowText=Kx\n", false, "3", "[MAIN]\nWindowText=Kx\nUIType=3\n"},
      {"read-only", "[MAIN]\nUIType=1\n", true, "2", nullptr},
      {"page sends none", "[MAIN]\nUIType=1\n", false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(ExeCfg());
    if (c.before) Put(ExeCfg(), c.before);
    if (c.readOnly) ReadOnly(ExeCfg());
    std::string path = c.uiType ? std::string(R"({"UIType":)") + c.uiType + "}" : "{}";
    ASSERT_EQ(Code(page.Send(R"({"MainType":1,"Data":{"ClientName":"OEM010","Path":)" + path + "}}")), kDone);
    if (!c.before) EXPECT_FALSE(Exists(ExeCfg()));
    else EXPECT_EQ(Bytes(ExeCfg()), c.after ? c.after : c.before);
  }
}

}  // namespace
