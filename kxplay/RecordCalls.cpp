// The calls that record a player's stream and save its picture.
#include <cstring>
#include <optional>

#include "kxplay/Players.h"
#include "platform/Fs.h"
#include "recfile/OutFile.h"
#include "sdk/KxPlay.h"
#include "sdk/LeBytes.h"

using kxplay::Players;
using kxplay::RecordEnd;

// KxPlayStoplocalrecord hands the enum's number to the caller unchanged, so these values must
// equal the public constants.
static_assert(static_cast<int>(RecordEnd::DiskFull) == KXPLAY_RECORD_DISK_FULL &&
              static_cast<int>(RecordEnd::WriteFailed) == KXPLAY_RECORD_WRITE_FAILED &&
              static_cast<int>(RecordEnd::NoPicture) == KXPLAY_RECORD_NO_PICTURE);

namespace {

// Both start calls end here. An unknown player, an empty path or one without a host form gives -1
// before the recorder is touched.
int Start(KxPlayer player, const char* path, int fileType, const uint8_t* backInfo) {
  auto found = Players::Get().Find(player);
  if (!found || !path || !*path) return -1;
  const std::optional<std::string> host = Fs::HostPath(path);
  if (!host) return -1;
  std::array<uint8_t, KXPLAY_BACK_INFO_SIZE> header{};
  // Reads KXPLAY_BACK_INFO_SIZE bytes, so the caller's block must be that long. Without one the
  // header stays all zero.
  if (backInfo) std::memcpy(header.data(), backInfo, header.size());
  return found->Recorder().Start(*host, kxplay::RecordContainer(path, fileType), header) ? 0 : -1;
}

}  // namespace

extern "C" int KxPlayStartlocalrecord(KxPlayer player, const char* path, int fileType, int) {
  return Start(player, path, fileType, nullptr);
}

extern "C" int KxPlayStartlocalrecordFileEx(KxPlayer player, const void* request) {
  if (!request) return -1;
  const auto* r = static_cast<const LocalRecordParam*>(request);
  // The request's file type is not consulted: RecordContainer gets the path and 0.
  return Start(player, r->Path, 0, r->BackInfo);
}

extern "C" int KxPlayStoplocalrecord(KxPlayer player, void* info, int* value) {
  auto found = Players::Get().Find(player);
  if (!found) return -1;
  kxplay::RecordTotals totals;
  const bool ok = found->Recorder().Stop(totals);
  // `info` must have room for 16 bytes: pictures at 0, the reason for the end at 4, bytes written
  // at 8. It and `value` are filled even when Stop reports failure, so the caller can learn why
  // the recording ended.
  if (info) {
    auto* p = static_cast<uint8_t*>(info);
    std::memset(p, 0, 16);
    le::PutU32(p, 16, 0, totals.pictures);
    le::PutU32(p, 16, 4, static_cast<uint32_t>(totals.end));
    le::PutU64(p, 16, 8, totals.bytes);
  }
  if (value) *value = static_cast<int>(totals.milliseconds);
  return ok ? 0 : -1;
}

extern "C" int KxPlayCapturePicture(KxPlayer player, const char* path) {
  auto found = Players::Get().Find(player);
  if (!found || !path || !*path) return -1;
  const std::optional<std::string> host = Fs::HostPath(path);
  return host && found->Capture(*host) ? 0 : -1;
}

extern "C" void KxPlayTestSetDiskSpace(int64_t bytes) { recfile::SetSpaceLeftForTest(bytes); }
