#include "control/UserConfig.h"

#include <strings.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/Json.h"
#include "common/TextConv.h"
#include "control/ClientNames.h"
#include "control/Globals.h"
#include "platform/Fs.h"
#include "platform/Profile.h"

namespace {

CString g_configFolder;  // empty: the control's folder

constexpr int kDefaultRecFileType = 1;
constexpr int kDefaultSwitchTime = 10;
constexpr int kDefaultPlayBackRatio = 0;
constexpr int kDefaultCapFileType = 0;
constexpr DWORD kPathChars = 260;

// Default base folder of the Travendor edition: the maker's folder with the
// camera series below it.
constexpr const char16_t* kTravendorBase = u"Travendor\\IPCam";

std::u16string Decimal(long long value) { return Utf16FromUtf8(std::to_string(value)); }

bool WriteText(const char16_t* section, const char16_t* key, const std::u16string& value) {
  return WritePrivateProfileStringW(section, key, value.c_str(), UserConfigFile()) != FALSE;
}

bool WriteNumber(const char16_t* section, const char16_t* key, int value) {
  return WriteText(section, key, Decimal(value));
}

int ReadNumber(const char16_t* section, const char16_t* key, int fallback) {
  return static_cast<int>(GetPrivateProfileIntW(section, key, fallback, UserConfigFile()));
}

// The whole text, a NUL and what follows it included, so that the folder
// rule sees it.
std::u16string Member(const Json::Value& path, const char* key) { return Utf16FromUtf8(JsonString(path, key)); }

// Windows-form folder "<drive>\<base>\<sub>"; an empty base or sub adds
// no separator of its own, so that no folder holds two in a row.
std::u16string JoinFolder(const std::u16string& drive, const std::u16string& base, const std::u16string& sub) {
  return drive + u"\\" + base + (base.empty() || sub.empty() ? u"" : u"\\") + sub;
}

struct PageFolders {
  std::u16string base, record, capture, download;
  explicit PageFolders(const Json::Value& path)
      : base(Member(path, "Floder")),
        record(Member(path, "Record")),
        capture(Member(path, "Capture")),
        download(Member(path, "Download")) {}
};

// The "Path" members and the readers that take them: a member that is
// present (not null) must be read by its reader, or the whole object is
// refused before anything is set or written. Numbers must fit the int they
// are kept in; "RecFileType" is read as unsigned besides.
struct PathMember {
  const char* key;
  bool (*fits)(const Json::Value& v);
};
bool IsText(const Json::Value& v) { return JsonAsText(v).has_value(); }
bool IsInt(const Json::Value& v) { return JsonAsIntIn(v, INT_MIN, INT_MAX).has_value(); }
bool IsCount(const Json::Value& v) { return JsonAsIntIn(v, 0, INT_MAX).has_value(); }
constexpr PathMember kPathMembers[] = {
    {"Floder", IsText},       {"Record", IsText},       {"Capture", IsText},
    {"Download", IsText},     {"RecFileType", IsCount}, {"SwitchTime", IsInt},
    {"PlayBackRatio", IsInt}, {"CapFileType", IsInt},   {"UIType", IsInt},
};

// A number member already checked by PathIsValid, or `fallback` when absent.
int PathNumber(const Json::Value& path, const char* key, int fallback) {
  return static_cast<int>(JsonAsIntIn(JsonMember(path, key), INT_MIN, INT_MAX).value_or(fallback));
}

// The edition's own base folder of a first start, for a page that names none.
std::u16string DefaultBase() {
  if (IsClientName(u"YUX")) return u"YUXCamera";
  if (IsClientName(u"TRAVENDOR")) return kTravendorBase;
  if (IsClientName(u"QUILLSTAR")) return u"Quillstar";
  return u"";
}

// A folder made from the page's names is taken by the rule 18/21 applies to
// the page's own folders: one that leaves no room for the files' names, or
// holds a control character (a line break would split the settings file, a
// NUL cut the name), can hold no file.
bool CanHoldFiles(const std::u16string& folder) { return !folder.empty() && IsSettingsFolder(folder); }

// The first of the folders that can hold files; the folder the settings had
// when none can. `refused` notes that the page's choice was not taken.
std::u16string Fitting(std::initializer_list<std::u16string> choices, const CString& had, bool& refused) {
  for (const std::u16string& folder : choices) {
    if (CanHoldFiles(folder)) return folder;
    refused = true;
  }
  return had.str();
}

// A first start's folder of one kind: the page's base and sub-folder; where
// either makes a folder no file can hold, the edition's default base and
// the kind's own sub-folder name take its place.
std::u16string FirstFolder(const std::u16string& drive, const std::u16string& base, const std::u16string& sub,
                           const char16_t* ownSub, const CString& had, bool& refused) {
  const std::u16string fallback = DefaultBase();
  return Fitting({JoinFolder(drive, base, sub), JoinFolder(drive, fallback, sub), JoinFolder(drive, base, ownSub),
                  JoinFolder(drive, fallback, ownSub)},
                 had, refused);
}

// A first start: the folders follow the edition, the numbers the page; all
// of it is stored with one write. A folder of the page's that can hold no
// files gives way to the edition's default. When the file cannot be written
// (a read-only file or folder, as for any user of a shared install) the
// settings still hold for the session, as 18/21's do.
bool CreateSettings(const Json::Value& path, const std::u16string& drive0, bool& refused) {
  PageFolders page(path);
  std::u16string drive = drive0, base = page.base;
  if (IsClientName(u"TRAVENDOR") || IsClientName(u"QUILLSTAR")) drive = u"C:";
  if (base.empty()) base = DefaultBase();
  UserSettings s = Settings();
  s.strRecPath = FirstFolder(drive, base, page.record, u"Record", s.strRecPath, refused);
  s.strCapPath = FirstFolder(drive, base, page.capture, u"Capture", s.strCapPath, refused);
  s.strDownPath = FirstFolder(drive, base, page.download, u"Download", s.strDownPath, refused);

  s.nRecFileType = PathNumber(path, "RecFileType", 0);
  // A page that leaves the switch time out gets the file's own default
  // rather than zero minutes, which would rotate recordings without pause.
  s.nSwitchTime = PathNumber(path, "SwitchTime", kDefaultSwitchTime);
  s.nPlayBackRatio = PathNumber(path, "PlayBackRatio", kDefaultPlayBackRatio);
  std::vector<ProfileWrite> writes = {
      {kRecFileTypeSection, kRecFileTypeKey, Decimal(s.nRecFileType)},
      {kSwitchTimeSection, kSwitchTimeKey, Decimal(s.nSwitchTime)},
      {kPlayBackRatioSection, kPlayBackRatioKey, Decimal(s.nPlayBackRatio)},
      {kPathSection, u"RecPath", s.strRecPath.str()},
      {kPathSection, u"CapPath", s.strCapPath.str()},
      {kPathSection, u"DownPath", s.strDownPath.str()},
  };
  if (JsonHas(path, "CapFileType")) {
    s.nCapFileType = PathNumber(path, "CapFileType", 0);
    writes.push_back({kCapFileTypeSection, kCapFileTypeKey, Decimal(s.nCapFileType)});
  }
  Settings() = s;
  return WritePrivateProfileKeys(writes, UserConfigFile()) != FALSE;
}

// A stored folder, or the one made from the page's names when none is
// stored; the folder the settings had when that can hold no files. What the
// file holds is the person's own and is checked at use (an older file's
// host folder is refused there), but one too long is not taken.
std::u16string ReadFolder(const ProfileSection& stored, const char16_t* key, const std::u16string& drive0,
                          const std::u16string& base, const std::u16string& sub, const CString& had, bool& refused) {
  std::u16string value = stored.Value(key).value_or(u"").substr(0, kPathChars - 1);
  if (value.empty()) return Fitting({JoinFolder(drive0, base, sub)}, had, refused);
  if (FolderLeavesRoomForFiles(value)) return value;
  refused = true;
  return had.str();
}

bool ReadSettings(const Json::Value& path, const std::u16string& drive0, bool& refused) {
  Settings().nRecFileType = ReadNumber(kRecFileTypeSection, kRecFileTypeKey, kDefaultRecFileType);
  Settings().nSwitchTime = ReadNumber(kSwitchTimeSection, kSwitchTimeKey, kDefaultSwitchTime);
  Settings().nPlayBackRatio = ReadNumber(kPlayBackRatioSection, kPlayBackRatioKey, kDefaultPlayBackRatio);
  Settings().nCapFileType = ReadNumber(kCapFileTypeSection, kCapFileTypeKey, kDefaultCapFileType);
  if (!WriteNumber(kRecFileTypeSection, kRecFileTypeKey, Settings().nRecFileType)) return false;

  PageFolders page(path);
  const ProfileSection stored(kPathSection, UserConfigFile());
  UserSettings& s = Settings();
  s.strRecPath = ReadFolder(stored, u"RecPath", drive0, page.base, page.record, s.strRecPath, refused);
  s.strCapPath = ReadFolder(stored, u"CapPath", drive0, page.base, page.capture, s.strCapPath, refused);
  s.strDownPath = ReadFolder(stored, u"DownPath", drive0, page.base, page.download, s.strDownPath, refused);
  return true;
}

// The shell's file is only ever updated, never created, and left alone when
// it cannot be written.
void UpdateUiType(const Json::Value& path) {
  CString file = ExeConfigFile();
  if (_waccess(file, 6) != 0) return;
  int stored = static_cast<int>(GetPrivateProfileIntW(u"MAIN", u"UIType", 0, file));
  if (!JsonHas(path, "UIType")) return;
  int wanted = PathNumber(path, "UIType", 0);
  if (wanted != stored) WritePrivateProfileStringW(u"MAIN", u"UIType", Decimal(wanted).c_str(), file);
}

}  // namespace

UserSettings& Settings() {
  static UserSettings settings;
  return settings;
}

bool UserConfigPathIsValid(const Json::Value& path) {
  if (path.isNull()) return true;
  if (!path.isObject()) return false;
  for (const PathMember& m : kPathMembers) {
    const Json::Value& v = JsonMember(path, m.key);
    if (!v.isNull() && !m.fits(v)) return false;
  }
  return true;
}

BOOL GetCandidateDrives(int& count, CString drives[26]) {
  count = 0;
  char roots[128] = {};
  DWORD length = GetLogicalDriveStringsA(sizeof roots, roots);
  if (length >= sizeof roots) roots[0] = '\0';  // did not fit: no roots read
  char windowsDir[256] = {};
  UINT dirLength = GetWindowsDirectoryA(windowsDir, sizeof windowsDir);
  if (dirLength < 2 || dirLength >= sizeof windowsDir) return FALSE;

  const bool keepWindowsRoot = IsClientName(u"QUILLSTAR");
  bool hasD = false;
  for (const char* root = roots; *root && count < 26; root += std::strlen(root) + 1) {
    UINT type = GetDriveTypeA(root);
    if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM) continue;
    if (!keepWindowsRoot && ::strcasecmp(root, windowsDir) == 0) continue;
    if (std::strchr(root, 'D')) hasD = true;
    drives[count++] = CString::FromUtf8(std::string_view(root, 2));
  }
  if (IsClientName(u"YUX") && !hasD) {
    for (int i = 0; i < count; ++i) drives[i].Empty();
    count = 0;
  }
  if (count == 0) drives[count++] = CString::FromUtf8(std::string_view(windowsDir, 2));
  return TRUE;
}

bool FolderLeavesRoomForFiles(const std::u16string& folder) {
  return Utf8FromUtf16(folder).size() <= kMaxSettingsFolderBytes;
}

bool IsSettingsFolder(const std::u16string& folder) {
  return folder.empty() || (Fs::IsDrivePathW(folder) && FolderLeavesRoomForFiles(folder));
}

BOOL LoadUserConfig(const Json::Value& path) {
  int count = 0;
  CString drives[26];
  if (!GetCandidateDrives(count, drives)) return FALSE;
  const std::u16string& drive0 = drives[0].str();

  bool refused = false;
  const bool stored = UserConfigUsable() ? ReadSettings(path, drive0, refused) : CreateSettings(path, drive0, refused);
  if (!stored) return FALSE;
  UpdateUiType(path);
  return refused ? FALSE : TRUE;
}

CString UserConfigFolder() {
  std::u16string folder = g_configFolder.IsEmpty() ? g_strModuleDir.str() : g_configFolder.str();
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\')
    folder += folder.front() == u'/' ? u'/' : u'\\';
  return folder;
}

CString SetUserConfigFolder(const CString& folder) {
  CString previous = g_configFolder;
  g_configFolder = folder;
  return previous;
}

CString UserConfigFile() { return UserConfigFolder() + CString(u"KxUserCfg.ini"); }

CString ExeConfigFile() {
  // The folder's own separator: a host folder takes '/', a Windows-form one '\'.
  CString folder = UserConfigFolder();
  char16_t sep = folder.IsEmpty() ? u'\\' : folder.str().back();
  return folder + CString(u"cfg") + CString(std::u16string(1, sep)) + CString(u"execfg.ini");
}

bool UserConfigUsable() { return _waccess(UserConfigFile(), 6) == 0; }
