// Test support of the network pages: devices that serve single blocks, the
// page of an id logged in to them, and the blocks the pages wrote.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "param/alarm/AlarmTestSupport.h"

namespace nettest {

using namespace alarmtest;

// A block with its size word and every other byte with its top bit set:
// texts fill their fields, and every 32-bit number reads 2^31 or more.
inline Bytes HighPattern(size_t size, uint32_t seed) {
  Bytes r = Pattern(size, seed);
  for (size_t i = 4; i < size; ++i) r[i] |= 0x80;
  return r;
}

// A parameter type served as one block (with records when given).
inline Json::Value Block(uint32_t type, const Bytes& whole, const std::vector<Bytes>& items = {}) {
  return Param(type, items, whole, false, 0);
}

// The same, with factory defaults of its own.
inline Json::Value BlockWithDefaults(uint32_t type, const Bytes& whole, const Bytes& defaults) {
  Json::Value p = Block(type, whole);
  Json::Value f(Json::objectValue);
  f["at"] = 0;
  f["hex"] = Hex(defaults.data(), defaults.size());
  p["defaults"]["whole"].append(f);
  return p;
}

// A text field of `width` bytes at `at` set to `text`.
inline void PutText(Bytes& r, size_t at, size_t width, const std::string& text) {
  le::PutText(r.data(), r.size(), at, width, text);
}

// One page of the registry, logged in to a device serving `params`.
struct NetDevice {
  NetDevice(int pageId, const Json::Value& params)
      : sim(std::make_unique<paramtest::SimLogin>(paramtest::DeviceProfile(params, 1))),
        page(CPageRegistry::Global().Create(pageId)) {}
  PageCall Call() const { return sim->Call(); }
  std::unique_ptr<paramtest::SimLogin> sim;
  std::unique_ptr<CParamBase> page;
};

// The ParamTypes of the writes made so far, in order.
inline std::vector<uint32_t> WrittenTypes() {
  std::vector<uint32_t> types;
  for (const KxNetTestWrite& w : KxNetTestWrites()) types.push_back(w.paramType);
  return types;
}

// The block of the last write of `type` (empty when there was none).
inline Bytes WrittenBlock(uint32_t type) {
  Bytes out;
  for (const KxNetTestWrite& w : KxNetTestWrites())
    if (w.paramType == type) out = w.whole;
  return out;
}

inline std::string TextAt(const Bytes& r, size_t at, size_t width) { return le::Text(r.data(), r.size(), at, width); }

}  // namespace nettest
