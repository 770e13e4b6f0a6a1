// Test support of the IP channel page: channel and search records built by
// hand, served by a recorder that stores channel writes on the channel their
// selector names and answers searches for its own key.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "param/network/IPCSet.h"
#include "param/network/NetTestSupport.h"

namespace ipctest {

using namespace nettest;

constexpr uint32_t kUserKey = 20261214;

struct Camera {
  std::vector<uint8_t> ip;
  uint32_t port = 0;
  uint8_t enable = 0;
};

// A channel record of channel `c` with its selector.
inline Bytes Channel(int c, const Camera& cam = {}) {
  Bytes r = Sized(IPCSet::kChannelSize);
  le::PutU32(r.data(), r.size(), 4, ChannelWord(c));
  for (size_t k = 0; k < cam.ip.size() && k < 4; ++k) r[8 + k] = cam.ip[k];
  le::PutU32(r.data(), r.size(), 12, cam.port);
  r[90] = cam.enable;
  return r;
}

// A found device: address, port and class text.
inline Bytes Found(const std::vector<uint8_t>& ip, uint32_t port, const std::string& kind = "IPC") {
  Bytes r = Sized(IPCSet::kSearchSize);
  for (size_t k = 0; k < ip.size() && k < 4; ++k) r[4 + k] = ip[k];
  le::PutU32(r.data(), r.size(), 24, port);
  PutText(r, 32, 8, kind);
  return r;
}

// The search results, in the form of a parameter list (the keys a search
// table needs are among them).
inline Json::Value SearchTable(const std::vector<Bytes>& found) {
  return Param(IPCSet::kSearchType, found, {}, false, IPCSet::kSearchSize);
}

// A recorder with these channel records (one per channel) and search results,
// logged in, with the IP channel page of the registry on it.
struct Recorder {
  explicit Recorder(const std::vector<Bytes>& channels, const std::vector<Bytes>& found = {}) {
    Json::Value channelParam = Param(IPCSet::kChannelType, channels, {}, true, IPCSet::kChannelSize);
    channelParam["channelAt"]["selector"] = true;
    Json::Value cameraNet = Param(IPCSet::kCameraNetType, {}, {}, false, IPCSet::kCameraNetSize);
    Json::Value profile =
        paramtest::DeviceProfile(Params({channelParam, cameraNet}), static_cast<int>(channels.size()));
    profile["deviceInfo"]["UserKey"] = kUserKey;
    profile["temporary"].append(SearchTable(found));
    sim = std::make_unique<paramtest::SimLogin>(profile);
    page = CPageRegistry::Global().Create(530);
    ipc = dynamic_cast<IPCSet*>(page.get());
    // The session's device information, as the login would have fetched it.
    DeviceInfo info = sim->Session()->DeviceInfoCopy();
    le::PutU32(info.data(), info.size(), 160, kUserKey);
    sim->Session()->SetDeviceInfoForTesting(info);
    if (!ipc) ADD_FAILURE() << "no IP channel page";
  }
  PageCall Call() const { return sim->Call(); }
  Json::Value List() {
    PageAnswer answer = ipc->Query(Call(), 0);
    EXPECT_TRUE(answer.Ok());
    return answer.Value();
  }
  int Set(const std::string& json) { return ipc->Set(Call(), J(json)); }
  // The records of the last write of `type` (none: empty).
  std::vector<Bytes> Sent(uint32_t type = IPCSet::kChannelType) {
    std::vector<Bytes> items;
    for (const KxNetTestWrite& w : KxNetTestWrites())
      if (w.paramType == type) items = w.items;
    return items;
  }
  std::unique_ptr<paramtest::SimLogin> sim;
  std::unique_ptr<CParamBase> page;
  IPCSet* ipc = nullptr;
};

}  // namespace ipctest
