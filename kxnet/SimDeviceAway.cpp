// How a simulated device goes away and comes back: the profile's link drops
// (spans timed from the first login) and its flag files (switches a test
// flips when it chooses). Away, every link drops with status 2 and logins
// fail with 103 until the device answers again.
#include <sys/stat.h>

#include <chrono>
#include "kxnet/SimDevice.h"
#include "kxnet/Strand.h"
#include "platform/Clock.h"
#include "sdk/KxNet.h"

namespace kxnet {
namespace {

// How often the flag files are looked at: a test waits that long at most.
constexpr int kFlagFilePollMs = 100;

// A file or a folder: either counts.
bool FileIsThere(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void SimDevice::ScheduleLinkDropsLocked() {
  if (!m_dropStrand || m_dropsScheduled || m_profile.linkDrops.empty()) return;
  m_dropsScheduled = true;
  const ClockTime first = ::Now();
  std::weak_ptr<SimDevice> weak = weak_from_this();
  auto edge = [weak](bool begins) {
    return [weak, begins] {
      if (auto device = weak.lock()) device->LinkDropEdge(begins);
    };
  };
  for (const LinkDrop& d : m_profile.linkDrops) {
    const ClockTime begin = first + std::chrono::milliseconds(d.afterMs);
    m_dropStrand->PostAt(begin, edge(true));
    m_dropStrand->PostAt(begin + std::chrono::milliseconds(d.ms), edge(false));
  }
}

// Spans may overlap: the device is away while any of them lasts.
void SimDevice::LinkDropEdge(bool begins) {
  bool drop;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool was = OfflineLocked();
    m_dropsUnder += begins ? 1 : -1;
    drop = !was && OfflineLocked();
  }
  if (drop) DropAll(KXNET_STATUS_LINK_LOST);
}

// A login looks at the files itself; the watch, from the first login on,
// drops the links that are up when the device goes away.
void SimDevice::WatchFlagFilesLocked() {
  const FlagFiles& files = m_profile.flagFiles;
  if (!m_dropStrand || m_filesWatched || (files.awayWhile.empty() && files.refuseWhile.empty())) return;
  m_filesWatched = true;
  LookAgainLater();
}

void SimDevice::LookAgainLater() {
  std::weak_ptr<SimDevice> weak = weak_from_this();
  m_dropStrand->PostAfter(kFlagFilePollMs, [weak] {
    if (auto device = weak.lock()) {
      device->LookAtFlagFiles();
      device->LookAgainLater();
    }
  });
}

void SimDevice::LookAtFlagFiles() {
  const FlagFiles& files = m_profile.flagFiles;
  if (files.awayWhile.empty() && files.refuseWhile.empty()) return;
  const bool away = FileIsThere(files.awayWhile), refusing = FileIsThere(files.refuseWhile);
  bool drop;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool was = OfflineLocked();
    m_awayByFile = away;
    m_refusing = refusing;
    drop = !was && OfflineLocked();
  }
  if (drop) DropAll(KXNET_STATUS_LINK_LOST);
}

}  // namespace kxnet
