// The process-wide cache of encoded loops. Loops are never evicted: there is
// one per channel and stream type of the devices that were watched, and a
// main-stream loop of the default card is a few hundred kilobytes.
#include <map>
#include <mutex>
#include "kxnet/H264Loop.h"

namespace kxnet {
namespace {

struct Entry {
  std::once_flag once;
  std::shared_ptr<const EncodedLoop> loop;
};

std::string Key(const LoopSpec& s) {
  return s.text.device + '\n' + std::to_string(s.text.channel) + ' ' + std::to_string(s.text.streamType) + ' ' +
         std::to_string(s.width) + 'x' + std::to_string(s.height) + ' ' + std::to_string(s.fps) + ' ' +
         std::to_string(s.gop) + (s.text.flat ? " flat" : "");
}

}  // namespace

std::shared_ptr<const EncodedLoop> CachedLoop(const LoopSpec& spec) {
  static std::mutex* mutex = new std::mutex();
  static auto* cache = new std::map<std::string, std::shared_ptr<Entry>>();
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard<std::mutex> lock(*mutex);
    auto& slot = (*cache)[Key(spec)];
    if (!slot) slot = std::make_shared<Entry>();
    entry = slot;
  }
  // Streams of the same settings wait for one encode rather than each doing it.
  std::call_once(entry->once, [&] { entry->loop = EncodeLoop(spec); });
  return entry->loop;
}

}  // namespace kxnet
