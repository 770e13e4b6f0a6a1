// The names of local recordings and snapshots: the settings folder, a
// "Preview" or "Record" folder by the pane's kind, the device's folder text,
// the day, then the channel text and the time, with the extension the file
// type, device and edition choose. Texts from the page and the login are
// cleaned into single path components, so a name always lies under the
// settings folder; a name that cannot be made so, or a settings folder that
// is not a whole path on a drive (platform/Fs.h), is refused.
#pragma once
#include <cstdint>
#include <string>

#include "video/DownloadNames.h"

// What the user's settings and the edition say; read when a recording or a
// snapshot starts.
struct LocalRecordSettings {
  std::u16string edition;
  std::u16string recPath;  // folder of local recordings
  std::u16string capPath;  // folder of snapshots
  int recFileType = 0;
  int capFileType = 0;
};
using LocalRecordSettingsSource = LocalRecordSettings (*)();
// The control sets where the settings come from; none: all empty (every
// recording is refused). Returns the source it replaces.
LocalRecordSettingsSource SetLocalRecordSettingsSource(LocalRecordSettingsSource source);
LocalRecordSettings CurrentLocalRecordSettings();

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LocalTime LocalTimeNow();

struct LocalRecordNaming {
  RecordDevice device;      // edition, record file type, device kind and information
  std::u16string folder;    // the settings folder
  int paneKind = 0;         // 1 live ("Preview"), 2 playback ("Record")
  long long number = 1;     // the channel number, 1-based
  bool wireless = false;    // "W-" for IP channels
  std::string ipFolder;     // the login's "strIpFolder"
  std::string channelName;  // the page's name; empty: made from the number
  LocalTime time;
  int capFileType = 0;  // snapshots: 0 bmp, 1 png, else jpg
};

struct LocalRecordName {
  bool ok = false;       // false: refused, nothing may be written
  std::string ansiPath;  // the folders are made along this one
  std::string utf8Path;  // for the player, and the answer's "Url"
  bool privateFormat = false;
};

// "CH%02d", "IP CH%02d" / "W-CH%02d" for IP channels, or the cleaned name.
std::string LocalChannelText(const LocalRecordNaming& n);
LocalRecordName MakeLocalRecordName(const LocalRecordNaming& n);
LocalRecordName MakeSnapshotName(const LocalRecordNaming& n);
