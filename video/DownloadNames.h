// The names of downloaded recordings: folder, device folder, channel text
// and the file's times, with an extension chosen by the edition, the user's
// recording file type and the device.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sdk/KxNet.h"

struct DownloadNaming {
  std::u16string edition;  // the current edition name, compared exactly
  int recFileType = 0;     // the user's recording file type
  std::string downFolder;  // the download folder, 8-bit
  std::string ipFolder;    // the login's "strIpFolder"
  int deviceKind = 0;
  std::span<const uint8_t> deviceInfo;  // the device information record
  std::string chnName;                  // the page's "chnName" (empty: none)
  int channel = 0;                      // 0-based
  RecordTime begin{};
  RecordTime end{};
};

struct DownloadName {
  std::string path;            // Windows form, extension included
  bool privateFormat = false;  // ".kf"
};

// A text as one path component: separators, drive colons, wildcard and
// control characters become '_', and "", "." or ".." become "_".
std::string CleanPathComponent(std::string_view text);

// The extension for the device ("" for none); `privateFormat` is set for ".kf".
std::string DownloadExtension(const DownloadNaming& n, bool& privateFormat);

// What names downloads and local recordings share. The extension by file
// type, device and edition; a local recording (`local`) also gives the
// Pelar edition ".pf" on a kind-4 device.
struct RecordDevice {
  std::u16string_view edition;
  int recFileType = 0;
  int deviceKind = 0;
  std::span<const uint8_t> deviceInfo;
};
std::string RecordExtension(const RecordDevice& d, bool local, bool& privateFormat);
// "%sCH%02d" with `prefix` for the IP channels of a kind-6 device (the
// 1-based number beyond its analog channels); empty for any other channel.
std::string IpChannelText(const RecordDevice& d, long long number, const char* prefix);

// The whole name. Names from the page and the login are cleaned first, so
// the name always lies under the download folder.
DownloadName MakeDownloadName(const DownloadNaming& n);
