// The user's own settings: KxUserCfg.ini in the control's folder, loaded into
// the one settings value (Settings()) when the page names its edition,
// and the page set's "UIType" in cfg\execfg.ini beside it, which the desktop
// shell reads.
#pragma once
#include <json/json.h>

#include <cstddef>
#include <string>

#include "common/LocalFiles.h"
#include "platform/Text.h"
#include "platform/WinTypes.h"

// The settings the video windows work with, as last loaded or written by the
// page. One value for the process, all empty or zero at load; read and
// changed on the user-interface thread only.
struct UserSettings {
  CString strRecPath;      // folder of local recordings
  CString strCapPath;      // folder of snapshots
  CString strDownPath;     // folder of downloads
  int nRecFileType = 0;    // file type of local recordings
  int nSwitchTime = 0;     // minutes between local-recording file switches
  int nPlayBackRatio = 0;  // kept in the file only
  int nCapFileType = 0;    // file type of snapshots
};
UserSettings& Settings();

// Section and key names of KxUserCfg.ini.
inline constexpr const char16_t* kRecFileTypeSection = u"REC_FILETYPE";
inline constexpr const char16_t* kRecFileTypeKey = u"RecFileType";
inline constexpr const char16_t* kSwitchTimeSection = u"SWITCHTIME";
inline constexpr const char16_t* kSwitchTimeKey = u"SwitchTime";
inline constexpr const char16_t* kPlayBackRatioSection = u"PLAYBACK_RATIO";
inline constexpr const char16_t* kPlayBackRatioKey = u"PlayBackRatio";
inline constexpr const char16_t* kCapFileTypeSection = u"CAP_FILETYPE";
inline constexpr const char16_t* kCapFileTypeKey = u"CapFileType";
inline constexpr const char16_t* kPathSection = u"Path";

// The drives default folders may lie on, as "C:" texts: fixed drives in
// order, with the editions' own rules; never empty on success. FALSE (no
// drives) when the Windows folder cannot be read.
BOOL GetCandidateDrives(int& count, CString drives[26]);

// The names the control gives its files below a recording, snapshot or
// download folder take up to 61 bytes: "\Preview\", a device folder of an
// IPv4 address, "\20240201\" and "IP CH01_20240201123456.Qyux", or for a
// download the device folder and "IPCH01_20240201080000_20240201093000.Qyux".
inline constexpr std::size_t kFileNameRoom = 64;
// So a folder takes at most this many bytes (UTF-8, the longest form a path
// is handed on in) for every file name to fit the path limit.
inline constexpr std::size_t kMaxSettingsFolderBytes = kMaxBuiltPathBytes - kFileNameRoom;
// Whether a folder leaves that room; a folder that does not is never stored
// ("MainType" 1 takes another, 18/21 refuses it).
bool FolderLeavesRoomForFiles(const std::u16string& folder);
// The one rule for a recording, snapshot or download folder that the
// settings take from a page, by "MainType" 1 as by 18/21: empty (none), or
// a whole path on a drive without control characters (a NUL included) that
// leaves the files' names their room.
bool IsSettingsFolder(const std::u16string& folder);

// Whether every member of the page's "Path" object (null: none) is of its
// kind: texts for the folder names, numbers an int holds for the rest
// ("RecFileType" not negative). Checked before anything is set or written.
bool UserConfigPathIsValid(const Json::Value& path);

// Loads the settings for the current edition: creates the file from the
// page's "Path" object (null when the page sent none) with one write when it
// is missing or not writable, reads it otherwise, then updates
// cfg\execfg.ini. FALSE when no drive is found, the file could not be
// written, or a folder could hold no files: too long for the files' names,
// or holding a line break, which the file could never store. Such a folder
// gives way to the edition's default on a first start, and to the folder
// the settings had on a later one. A first start whose file could not be
// written still sets what it took, for the session.
BOOL LoadUserConfig(const Json::Value& path);

// The folder of both files, ending in a separator: the control's own folder
// unless a host or a test chose another (an empty text goes back to it).
// Setting it returns the choice it replaces.
CString UserConfigFolder();
CString SetUserConfigFolder(const CString& folder);
CString UserConfigFile();  // the folder's KxUserCfg.ini
CString ExeConfigFile();   // the folder's cfg\execfg.ini
// Whether the settings file exists and may be both read and written.
bool UserConfigUsable();
