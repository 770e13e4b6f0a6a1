// Test support of the system pages: a simulated device serving hand-made
// records, the page of the registry on it, and device-information bytes.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "param/PageRegistry.h"
#include "param/alarm/AlarmTestSupport.h"

namespace systest {

using namespace alarmtest;

// Every byte with its top bit set, the size word kept: values that a
// signed reading or a short width would get wrong.
inline Bytes TopBits(Bytes r) {
  for (size_t i = 4; i < r.size(); ++i) r[i] |= 0x80;
  return r;
}

// A logged-in device with `params` (and more profile keys in `extra`) and
// page `pageId` of the registry on it.
struct Device {
  Device(int pageId, const Json::Value& params, const Json::Value& extra = Json::Value(), int channels = 4)
      : sim(Profile(params, extra, channels)), page(CPageRegistry::Global().Create(pageId)) {
    if (!page) ADD_FAILURE() << "no page " << pageId;
  }
  PageCall Call() const { return sim.Call(); }
  static Json::Value Profile(const Json::Value& params, const Json::Value& extra, int channels) {
    Json::Value p = paramtest::DeviceProfile(params, channels);
    for (const std::string& key : extra.getMemberNames()) p[key] = extra[key];
    return p;
  }
  // Sets one byte of the device information the session holds.
  void InfoByte(size_t offset, uint8_t value) {
    DeviceInfo info = sim.Session()->DeviceInfoCopy();
    info[offset] = value;
    sim.Session()->SetDeviceInfoForTesting(info);
  }
  paramtest::SimLogin sim;
  std::unique_ptr<CParamBase> page;
};

// A whole buffer or common block of a profile with no records.
inline Json::Value Block(uint32_t type, const Bytes& whole) { return Param(type, {}, whole, false, 0); }

}  // namespace systest
