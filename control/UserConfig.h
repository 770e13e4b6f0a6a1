// The user's own settings: KxUserCfg.ini in the control's folder, loaded into
// the one settings value (Settings()) when the page names its edition,
// and the page set's "UIType" in cfg\execfg.ini beside it, which the desktop
// shell reads.
#pragma once
#include <json/json.h>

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

// Whether every member of the page's "Path" object (null: none) is of its
// kind: texts for the folder names, numbers an int holds for the rest
// ("RecFileType" not negative). Checked before anything is set or written.
bool UserConfigPathIsValid(const Json::Value& path);

// Loads the settings for the current edition: creates the file from the
// page's "Path" object (null when the page sent none) when it is missing or
// not writable, reads it otherwise, then updates cfg\execfg.ini. FALSE when
// no drive is found or the file could not be written.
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
