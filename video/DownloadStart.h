// The three download start calls and the two stops: the requests the network
// library gets for one queued item.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "sdk/KxNet.h"

enum class DownloadCall { ByTime, ByFile, OldRecord };

struct DownloadRequest {
  DownloadCall call = DownloadCall::ByFile;
  KxHandle login = 0;
  int channel = 0;
  uint8_t streamType = 0;
  int mdAttribute = 0;
  const RecordFileEntry* file = nullptr;  // must live as long as the download
  std::string name;
  // By time: the search's span and sizes.
  RecordTime searchBegin{};
  RecordTime searchEnd{};
  int timeFileType = 0;
  int64_t timeFileTotalSize = 0;
  int maxSingleFileSize = 0;
  // By file: the tagged device header (zeros but the channel when not asked for).
  std::array<uint8_t, KXNET_BACK_INFO_SIZE> backInfo{};
  // Old call: the download password, at most 64 bytes.
  std::span<const char> password;
  KxNetDownloadCallback callback = nullptr;
  void* user = nullptr;
};

// The longest name (without its terminator) each call carries.
size_t MaxDownloadName(DownloadCall call);

// The tagged device header: "BackInfo", 512, the 1-based channel (its low 32
// bits) and, when `withDevice`, the device's MAC address, serial number and
// type texts.
std::array<uint8_t, KXNET_BACK_INFO_SIZE> MakeBackInfo(long long channelNumber, bool withDevice,
                                                       std::span<const uint8_t> deviceInfo);

// The download handle; 0 when the library refused (or the name is too long).
KxHandle StartDownloadCall(const DownloadRequest& r);
// Stops with the call of the kind that started it.
void StopDownloadCall(DownloadCall call, KxHandle* handle);
