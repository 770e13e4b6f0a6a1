// The process-wide cache of encoded loops. Loops are never evicted: there is
// one per channel and stream type of the devices that were watched, and a
// main-stream loop of the default card is a few hundred kilobytes.
#include <map>
#include <mutex>
#include "kxnet/H264Loop.h"
#include "kxnet/LoopFile.h"

namespace kxnet {
namespace {

struct LoopEntry {
  std::once_flag once;
  std::shared_ptr<const EncodedLoop> loop;
};

// Reads the camera loop from the disk cache, or encodes and stores it there.
std::shared_ptr<const EncodedLoop> CameraLoop(const LoopSpec& spec) {
  const std::string folder = LoopCacheFolder();
  if (folder.empty()) return EncodeLoop(spec);
  const std::string key = LoopKey(spec);
  const std::string path = LoopFilePath(folder, key);
  auto loop = ReadLoopFile(path, key);
  if (loop && static_cast<int>(loop->frames.size()) == LoopLength(spec)) return loop;
  loop = EncodeLoop(spec);
  if (loop) WriteLoopFile(path, key, *loop);
  return loop;
}

}  // namespace

std::string LoopKey(const LoopSpec& s) {
  std::string key = s.text.device + '\n' + std::to_string(s.text.channel) + ' ' + std::to_string(s.text.streamType) +
                    ' ' + std::to_string(s.width) + 'x' + std::to_string(s.height) + ' ' + std::to_string(s.fps) + ' ' +
                    std::to_string(s.gop) + (s.text.flat ? " flat" : "");
  // The camera settings' own version: a change of them makes new files.
  if (s.encoding == LoopEncoding::kCamera) key += " camera1 " + std::to_string(s.kbps) + "kbps";
  return key;
}

std::shared_ptr<const EncodedLoop> CachedLoop(const LoopSpec& spec) {
  static std::mutex* mutex = new std::mutex();
  static auto* cache = new std::map<std::string, std::shared_ptr<LoopEntry>>();
  std::shared_ptr<LoopEntry> entry;
  {
    std::lock_guard<std::mutex> lock(*mutex);
    auto& slot = (*cache)[LoopKey(spec)];
    if (!slot) slot = std::make_shared<LoopEntry>();
    entry = slot;
  }
  // Streams of the same settings wait for one encode rather than each doing it.
  std::call_once(entry->once,
                 [&] { entry->loop = spec.encoding == LoopEncoding::kCamera ? CameraLoop(spec) : EncodeLoop(spec); });
  return entry->loop;
}

}  // namespace kxnet
