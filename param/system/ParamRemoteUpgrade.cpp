#include "param/system/ParamRemoteUpgrade.h"

#include <exception>

#include "common/LocalFiles.h"
#include "param/system/RemoteRoutes.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"

namespace {

constexpr size_t kUpgradeTypeAt = 224;  // "UpgradeType" in the device information

struct Progress {
  int code;
  intptr_t info;
};

// Code 402 of a channel upgrade points at a progress record: the part in
// the signed byte at 8 goes above the value at 4.
bool MakeProgress(const RemoteRoute& route, const void* context, Json::Value& data) {
  const Progress& p = *static_cast<const Progress*>(context);
  int value = static_cast<int>(p.info);
  if (p.code == 402 && route.channelUpgrade == 1) {
    if (!p.info) return false;
    const auto* record = reinterpret_cast<const uint8_t*>(p.info);
    const uint32_t low = le::U32(record, KXNET_UPGRADE_PROGRESS_SIZE, 4);
    const int32_t part = le::I8(record, KXNET_UPGRADE_PROGRESS_SIZE, 8);
    value = static_cast<int>(static_cast<uint32_t>(part) << 16 | low);
  }
  data = Json::Value(Json::objectValue);
  data["status"] = UpgradeStatus(p.code, value);
  data["upgradetype"] = route.channelUpgrade;
  return true;
}

}  // namespace

int UpgradeStatus(int code, int value) {
  switch (code) {
    case 390:
    case 391:
    case 392:
    case 393:
    case 395:
    case 396:
    case 397:
    case 398:
    case 399:
    case 764:
      return code;
    case 394:
    case 402:
      return value;
    default:
      return -1;
  }
}

CParamRemoteUpgrade::CParamRemoteUpgrade() = default;
CParamRemoteUpgrade::~CParamRemoteUpgrade() = default;

int CParamRemoteUpgrade::StartUpgrade(CDeviceSession* device, int fileType, const std::string& filePath,
                                      int channelMask, int timeSleep, const int32_t channelMaskEx[8]) {
  if (m_hUpgrade != 0 || !device) return -1;
  UpgradeParam param{};
  param.FilePath = filePath.c_str();
  param.Callback = &RemoteUpgradeCallback;
  param.TimeSleep = static_cast<uint32_t>(timeSleep);
  // A file the library could never read is refused now rather than reported
  // as started and failed later.
  if (!IsReadableNonEmptyFile(filePath)) return -1;
  if (fileType == 0) {
    m_bChannelUpgrade = 0;
    param.UpgradeType = device->DeviceInfoCopy()[kUpgradeTypeAt] != 0 ? 3 : 0;
  } else if (fileType == 7) {
    m_bChannelUpgrade = 0;
    param.UpgradeType = 7;
  } else {
    param.UpgradeType = static_cast<uint32_t>(fileType);
    param.Channelmask = static_cast<uint32_t>(channelMask);
    for (int i = 0; i < 8; ++i) param.ChannelmaskEx[i] = static_cast<uint32_t>(channelMaskEx[i]);
    m_bChannelUpgrade = 1;
  }
  // Opened before the call: progress may come before it returns.
  auto route = std::make_unique<RemoteRouteHandle>(RemoteRoute{device->DeviceId(), m_bChannelUpgrade});
  param.User = route->User();
  m_hUpgrade = KxNetStartRemoteUpgradeEx(device->Login(), &param);
  if (m_hUpgrade == 0) return -1;
  m_route = std::move(route);
  return 0;
}

void CParamRemoteUpgrade::StopUpgrade() {
  if (m_hUpgrade == 0) return;
  m_route.reset();  // closed before the stop
  KxNetStopRemoteUpgrade(&m_hUpgrade);
  m_hUpgrade = 0;
}

void OnUpgradeProgress(std::uintptr_t route, int code, intptr_t info) {
  Progress progress{code, info};
  remote_routes::Post(route, 6, 0, &MakeProgress, &progress);
}

void RemoteUpgradeCallback(int code, intptr_t info, void* user) {
  if (!user) return;
  try {
    OnUpgradeProgress(reinterpret_cast<std::uintptr_t>(user), code, info);
  } catch (const std::exception&) {
    // Nothing may unwind into the library's thread.
  }
}
