// The cache of recorded seconds. A second of a channel is encoded when a
// play first reaches it; the last few hundred stay, enough for sixteen
// channels played together with their players' buffers full.
#include <cstdio>
#include <list>
#include <map>
#include <mutex>
#include "kxnet/RecordedStream.h"

namespace kxnet {
namespace {

constexpr size_t kKept = 512;

struct Entry {
  std::once_flag once;
  std::shared_ptr<const EncodedLoop> chunk;
};

std::string Key(const LoopSpec& s, int64_t second) { return LoopKey(s) + ' ' + std::to_string(second); }

std::string ClockOf(int64_t second) {
  const RecordTime t = RecordTimeOf(second);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  return text;
}

struct SecondsCache {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Entry>> entries;
  std::list<std::string> order;  // oldest first
};

SecondsCache& TheCache() {
  static auto* cache = new SecondsCache();
  return *cache;
}

std::shared_ptr<const EncodedLoop> EncodeSecond(const LoopSpec& spec, int64_t second) {
  const std::string clock = ClockOf(second);
  return EncodeCard(spec, spec.fps, [&](int) { return clock; });
}

}  // namespace

std::shared_ptr<const EncodedLoop> RecordedSecond(const LoopSpec& spec, int64_t second) {
  SecondsCache& cache = TheCache();
  const std::string key = Key(spec, second);
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto& slot = cache.entries[key];
    if (!slot) {
      slot = std::make_shared<Entry>();
      cache.order.push_back(key);
      while (cache.order.size() > kKept) {
        cache.entries.erase(cache.order.front());
        cache.order.pop_front();
      }
    }
    entry = slot;
  }
  // One encode per second, however many plays want it at once.
  std::call_once(entry->once, [&] { entry->chunk = EncodeSecond(spec, second); });
  return entry->chunk;
}

std::shared_ptr<const EncodedLoop> UncachedSecond(const LoopSpec& spec, int64_t second) {
  SecondsCache& cache = TheCache();
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.entries.find(Key(spec, second));
    if (it != cache.entries.end()) entry = it->second;
  }
  if (!entry) return EncodeSecond(spec, second);
  std::call_once(entry->once, [&] { entry->chunk = EncodeSecond(spec, second); });
  return entry->chunk;
}

}  // namespace kxnet
