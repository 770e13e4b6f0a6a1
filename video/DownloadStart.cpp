/*
 * Turns a DownloadRequest into the library start call its kind selects, and stops a download with
 * the call that matches that kind. Each start fills a zeroed parameter record; the by-file and old
 * calls also pass a separate name block. The stop is chosen by kind alone, so the caller must keep
 * the kind together with the handle. MakeBackInfo builds the bytes for backInfo, which only the
 * by-file start reads.
 */
#include "video/DownloadStart.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sdk/LeBytes.h"
#include "session/SecureWipe.h"

namespace {
constexpr size_t kMacAddrAt = 80, kDeviceTypeAt = 588, kSerialNumberAt = 624;
constexpr size_t kTextWidth = 32;

// Writes no terminator: the target must already be zeroed, and the last byte of its width is left
// alone for that.
void CopyName(char* to, size_t width, const std::string& name) {
  std::memcpy(to, name.data(), std::min(name.size(), width - 1));
}
}  // namespace

size_t MaxDownloadName(DownloadCall call) { return call == DownloadCall::OldRecord ? 259 : 255; }

std::array<uint8_t, KXNET_BACK_INFO_SIZE> MakeBackInfo(long long channelNumber, bool withDevice,
                                                       std::span<const uint8_t> deviceInfo) {
  std::array<uint8_t, KXNET_BACK_INFO_SIZE> b{};
  le::PutU32(b.data(), b.size(), 12, static_cast<uint32_t>(channelNumber));
  if (!withDevice) return b;
  std::memcpy(b.data(), "BackInfo", 8);
  le::PutU32(b.data(), b.size(), 8, 512);
  // Pairs of target and source offsets. The targets lie 32 bytes apart, so the fields cover bytes
  // 16 to 111 without a gap.
  const std::pair<size_t, size_t> texts[] = {{16, kMacAddrAt}, {48, kSerialNumberAt}, {80, kDeviceTypeAt}};
  for (const auto& [to, from] : texts) {
    // Each text fills its field, without a terminator when it is that long.
    const std::string text = le::Text(deviceInfo.data(), deviceInfo.size(), from, kTextWidth);
    std::memcpy(b.data() + to, text.data(), std::min(text.size(), kTextWidth));
  }
  return b;
}

KxHandle StartDownloadCall(const DownloadRequest& r) {
  // Refusing here keeps CopyName from cutting a name short in the blocks below: 255 bytes and a
  // terminator just fill the 256 of the by-file one.
  if (r.name.size() > MaxDownloadName(r.call) || !r.file) return 0;
  switch (r.call) {
    case DownloadCall::ByTime: {
      DownloadByTimeParam p{};
      p.Channel = r.channel;
      p.FileType = r.timeFileType;
      p.StreamType = r.streamType;
      p.Begin = r.searchBegin;
      p.End = r.searchEnd;
      CopyName(p.FileName, sizeof p.FileName, r.name);
      p.Fixed = 1;
      p.TotalSize = r.timeFileTotalSize;
      p.Callback = r.callback;
      p.User = r.user;
      p.MaxSingleFileSize = r.maxSingleFileSize;
      p.MDAttribute = r.mdAttribute;
      return KxNetStartDownloadByTime(r.login, &p);
    }
    case DownloadCall::ByFile: {
      std::vector<char> block(512, 0);
      CopyName(block.data(), 256, r.name);
      DownloadByFileParam p{};
      p.Channel = r.channel;
      p.StreamType = r.streamType;
      p.Fixed = 2;
      p.File = r.file;
      p.NameBlock = block.data();
      p.Fixed2 = 1;
      p.Callback = r.callback;
      p.User = r.user;
      p.BackInfo = r.backInfo.data();
      p.MDAttribute = r.mdAttribute;
      return KxNetStartDownloadByFile(r.login, &p);
    }
    case DownloadCall::OldRecord: {
      std::vector<char> block(KXNET_NEW_DOWNLOAD_BLOCK, 0);
      CopyName(block.data(), 260, r.name);
      le::PutU32(block.data(), block.size(), 260, 1);
      // The password follows the 260-byte name and a 4-byte value, so it ends at byte 327 at the
      // latest.
      std::memcpy(block.data() + 264, r.password.data(), std::min<size_t>(r.password.size(), 64));
      NewDownloadParam p{};
      p.Channel = r.channel;
      p.File = r.file;
      p.NameBlock = block.data();
      p.Fixed = 1;
      p.StreamType = r.streamType;
      p.MDAttribute = r.mdAttribute;
      p.Callback = r.callback;
      p.User = r.user;
      const KxHandle handle = KxNetStartNewDownloadRecordEx(r.login, &p);
      // The block holds a copy of the password, so it is wiped before the vector gives its memory
      // back.
      WipeBytes(block.data(), block.size());
      return handle;
    }
  }
  return 0;
}

void StopDownloadCall(DownloadCall call, KxHandle* handle) {
  if (call == DownloadCall::OldRecord) KxNetStopDownloadRecord(handle);
  else KxNetStopDownloadFile(handle);
}
