/*
 * Builds the paths of local recordings and snapshots. PartsOf turns the naming data into path
 * components; Join checks them, adds the extension and puts them below the settings folder, with
 * the short name in the ANSI path and the long name in the UTF-8 path. The two public makers
 * differ in how they choose the extension. The settings come from a source function that can be
 * replaced at run time.
 */
#include "video/LocalRecordNames.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "common/TextConv.h"
#include "platform/Fs.h"

namespace {

// The longest file or folder name a file system takes.
constexpr size_t kMaxComponent = 255;

std::atomic<LocalRecordSettingsSource> g_source{nullptr};

// The buffer cuts a text at 95 characters. The longest format used here, an underscore and six
// ints of at most 11 characters, needs 67.
std::string Format(const char* format, auto... args) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

bool Is(const LocalRecordNaming& n, const char16_t* edition) { return n.device.edition == edition; }

// The parts below the settings folder, each one path component.
struct Parts {
  std::string base;  // "Preview" or "Record"
  std::string device;
  std::string day;
  std::string shortName;  // channel text and time
  std::string longName;   // the Travendor form
};

bool Fits(const std::string& component) { return !component.empty() && component.size() <= kMaxComponent; }

LocalRecordName Join(const LocalRecordNaming& n, const Parts& p, const std::string& ext) {
  LocalRecordName out;
  // Both names must fit although each path uses one. A 244-byte channel text takes 254 bytes with
  // the time and .mp4 in the short form, but 263 in the long one, and then the whole name is
  // refused.
  const std::string longName = p.longName + ext, shortName = p.shortName + ext;
  // Only a folder on a drive keeps every file inside the drives.
  if (!Fs::IsDrivePathW(n.folder) || p.base.empty() || !Fits(p.device) || !Fits(longName) || !Fits(shortName))
    return out;
  const std::string below = "\\" + p.base + "\\" + p.device + "\\" + p.day + "\\";
  out.ansiPath = WideToAnsi(n.folder) + below + shortName;
  out.utf8Path = WideToUtf8(n.folder) + below + longName;
  out.ok = true;
  return out;
}

Parts PartsOf(const LocalRecordNaming& n) {
  Parts p;
  // Any other kind leaves the base empty, which makes Join refuse the name.
  if (n.paneKind == 1) p.base = "Preview";
  else if (n.paneKind == 2) p.base = "Record";
  p.device = CleanPathComponent(n.ipFolder);
  const LocalTime& t = n.time;
  p.day = Format("%04d%02d%02d", t.year, t.month, t.day);
  const std::string text = LocalChannelText(n);
  p.shortName = text + Format("%02d%02d%02d", t.hour, t.minute, t.second);
  p.longName = Is(n, u"TRAVENDOR")
                   ? text + Format("_%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second)
                   : p.shortName;
  return p;
}

}  // namespace

LocalRecordSettingsSource SetLocalRecordSettingsSource(LocalRecordSettingsSource source) {
  return g_source.exchange(source);
}

LocalRecordSettings CurrentLocalRecordSettings() {
  // Loaded once, so a source replaced by null between the test and the call is not called as null.
  const LocalRecordSettingsSource source = g_source.load();
  return source ? source() : LocalRecordSettings{};
}

LocalTime LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string LocalChannelText(const LocalRecordNaming& n) {
  if (!n.channelName.empty()) return CleanPathComponent(n.channelName);
  // The text comes back empty when the number is not that of an IP channel; number 1 then becomes
  // CH01.
  std::string text = IpChannelText(n.device, n.number, n.wireless ? "W-" : "IP ");
  return text.empty() ? Format("CH%02lld", n.number) : text;
}

LocalRecordName MakeLocalRecordName(const LocalRecordNaming& n) {
  bool privateFormat = false;
  const std::string ext = RecordExtension(n.device, true, privateFormat);
  LocalRecordName out = Join(n, PartsOf(n), ext);
  // Join returns a fresh record, so the flag is set after it, for a refused name too.
  out.privateFormat = privateFormat;
  return out;
}

LocalRecordName MakeSnapshotName(const LocalRecordNaming& n) {
  const char* word = n.capFileType == 0 ? "bmp" : n.capFileType == 1 ? "png" : "jpg";
  return Join(n, PartsOf(n), std::string(".") + word);
}
