// Test support of the media pages: a simulated device serving hand-made
// records, the page of the registry on it, and the device information
// fields the pages read.
#pragma once
#include <memory>

#include "param/alarm/AlarmTestSupport.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"

namespace mediatest {
using namespace alarmtest;

// `count` patterned records of `size` bytes whose channel words name their
// channels.
inline std::vector<Bytes> Records(uint32_t seed, size_t size, int count = 4) {
  std::vector<Bytes> out;
  for (int c = 0; c < count; ++c) {
    out.push_back(Pattern(size, seed * 10 + static_cast<uint32_t>(c)));
    le::PutU32(out.back().data(), size, 4, ChannelWord(c));
  }
  return out;
}

// A device serving `params`, and the page `pageId` on it.
struct PageOnDevice {
  explicit PageOnDevice(int pageId, const Json::Value& params, int channels = 4)
      : sim(paramtest::DeviceProfile(params, channels)), page(CPageRegistry::Global().Create(pageId)) {
    KxPlayTestResetVolume();
  }
  PageCall Call() const { return sim.Call(); }
  void SetInfoU32(size_t offset, uint32_t value) {
    DeviceInfo info = sim.Session()->DeviceInfoCopy();
    le::PutU32(info.data(), info.size(), offset, value);
    sim.Session()->SetDeviceInfoForTesting(info);
  }
  paramtest::SimLogin sim;
  std::unique_ptr<CParamBase> page;
};

}  // namespace mediatest
