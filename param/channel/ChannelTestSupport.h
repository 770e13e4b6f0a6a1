// Test support of the channel, output and audio pages: the page of the
// registry on a simulated device that serves hand-made records or a block.
#pragma once
#include <functional>
#include <string>

#include "param/media/MediaTestSupport.h"

namespace channeltest {
using namespace mediatest;

// "AnalogChNum" of the session's device information.
inline void SetAnalogChannels(CDeviceSession* session, uint8_t count) {
  DeviceInfo info = session->DeviceInfoCopy();
  info[245] = count;
  session->SetDeviceInfoForTesting(info);
}

// The page `pageId` on a device that keeps `block` under its type.
struct BlockDevice : PageOnDevice {
  BlockDevice(int pageId, const Bytes& block)
      : PageOnDevice(pageId, Params({Param(static_cast<uint32_t>(pageId), {}, block, false)}), 1) {}
  // The block the one write sent (empty when none was sent).
  Bytes Sent() const {
    std::vector<KxNetTestWrite> writes = KxNetTestWrites();
    EXPECT_LE(writes.size(), 1u);
    return writes.empty() ? Bytes() : writes.back().whole;
  }
};

// A write and the bytes it should send: `expect` edits what was read.
struct WriteCase {
  const char* what;
  std::string write;
  std::function<void(Bytes&)> expect;
};

inline void Fill(Bytes& r, size_t from, size_t to, uint8_t value) {
  for (size_t i = from; i < to; ++i) r[i] = value;
}

}  // namespace channeltest
