// The cache of recorded seconds. A second of a channel is encoded when a
// play first reaches it; the last few hundred stay, enough for sixteen
// channels played together with their players' buffers full. Each is kept
// in a mapping of its own (MappedSecond.h): the heap sees only the
// encoder's short-lived work.
#include <atomic>
#include <cstdio>
#include <list>
#include <map>
#include <mutex>
#include "kxnet/RecordedStream.h"

namespace kxnet {
namespace {

constexpr size_t kKept = 512;

struct Entry {
  std::mutex mutex;
  std::shared_ptr<const MappedSecond> chunk;  // null until encoded
};

std::atomic<int> g_failing{0};  // encodes a test makes fail

std::string Key(const LoopSpec& s, int64_t second) { return LoopKey(s) + ' ' + std::to_string(second); }

std::string ClockOf(int64_t second) {
  const RecordTime t = RecordTimeOf(second);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  return text;
}

}  // namespace

std::shared_ptr<const MappedSecond> RecordedSecond(const LoopSpec& spec, int64_t second) {
  static auto* mutex = new std::mutex();
  static auto* cache = new std::map<std::string, std::shared_ptr<Entry>>();
  static auto* order = new std::list<std::string>();  // oldest first
  const std::string key = Key(spec, second);
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard<std::mutex> lock(*mutex);
    auto& slot = (*cache)[key];
    if (!slot) {
      slot = std::make_shared<Entry>();
      order->push_back(key);
      while (order->size() > kKept) {
        cache->erase(order->front());
        order->pop_front();
      }
    }
    entry = slot;
  }
  // One encode per second, however many plays want it at once. A failure
  // is not kept: the next play of the second tries again.
  std::lock_guard<std::mutex> encoding(entry->mutex);
  if (!entry->chunk) entry->chunk = EncodeRecordedSecond(spec, second);
  return entry->chunk;
}

void FailRecordedEncodes(int count) { g_failing = count; }

std::shared_ptr<const MappedSecond> EncodeRecordedSecond(const LoopSpec& spec, int64_t second) {
  for (int failing = g_failing; failing > 0;)
    if (g_failing.compare_exchange_weak(failing, failing - 1)) return nullptr;
  const std::string clock = ClockOf(second);
  EncodedLoop loop;
  if (!EncodeCardInto(
          spec, spec.fps, [&](int) { return clock; }, loop) ||
      loop.frames.empty())
    return nullptr;
  return MappedSecond::Map(loop);
}

}  // namespace kxnet
