// Test support of the analytics and media record pages: a registry page
// logged in to a simulated device that serves hand-made records.
#pragma once
#include <cstring>
#include <memory>

#include "param/alarm/AlarmTestSupport.h"

namespace analyticstest {

using alarmtest::Bytes;

inline void PutFloat(Bytes& r, size_t off, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  le::PutU32(r.data(), r.size(), off, bits);
}

inline float FloatAt(const Bytes& r, size_t off) {
  uint32_t bits = le::U32(r.data(), r.size(), off);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// A write of one element.
inline Json::Value One(const Json::Value& element) {
  Json::Value list(Json::arrayValue);
  list.append(element);
  return list;
}

// The page `pageId` of the registry on a device of `channels` channels that
// keeps `records` under `type`.
struct RecordDevice {
  RecordDevice(int pageId, uint32_t type, const std::vector<Bytes>& records, int channels = 3)
      : sim(paramtest::DeviceProfile(alarmtest::Params({alarmtest::Param(type, records)}), channels)),
        page(CPageRegistry::Global().Create(pageId)) {
    if (!page) ADD_FAILURE() << "no page " << pageId;
  }
  PageCall Call() const { return sim.Call(); }
  // The answer of a current read.
  Json::Value Read() {
    PageAnswer answer = page->Query(Call(), 0);
    EXPECT_TRUE(answer.Ok());
    return std::move(answer).Value();
  }
  // Reads, then writes `param`; the records sent (none when the write failed).
  std::vector<Bytes> ReadAndWrite(const Json::Value& param, int expected = ParamResultDone) {
    Read();
    EXPECT_EQ(page->Set(Call(), param), expected);
    std::vector<KxNetTestWrite> writes = KxNetTestWrites();
    return writes.empty() ? std::vector<Bytes>() : writes.back().items;
  }
  paramtest::SimLogin sim;
  std::unique_ptr<CParamBase> page;
};

}  // namespace analyticstest
