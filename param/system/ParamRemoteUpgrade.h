// The firmware-upgrade object of a control: starts an upgrade of the device
// (or of channels behind it) from a local file for "MainType" 36 and turns
// its progress into events {"MainType":6,"SubType":0,"Data":{"status",
// "upgradetype"}} of the device it was started on.
//
// The running upgrade has its own route (param/system/RemoteRoutes.h) with
// its DeviceID and its kind; a refused start leaves it alone. The stop and
// the object's deletion close it; deletion stops nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/KxNet.h"

class CDeviceSession;
class RemoteRouteHandle;

class CParamRemoteUpgrade {
 public:
  CParamRemoteUpgrade();
  // Closes the route; stops nothing.
  virtual ~CParamRemoteUpgrade();
  CParamRemoteUpgrade(const CParamRemoteUpgrade&) = delete;
  CParamRemoteUpgrade& operator=(const CParamRemoteUpgrade&) = delete;

  // Starts an upgrade of `device` ("MainType" 36/38). 0 when the library
  // took it, -1 when an upgrade is held, there is no device, the path (drive
  // paths mapped) names no readable file with content, or the library
  // refused.
  int StartUpgrade(CDeviceSession* device, int fileType, const std::string& filePath, int channelMask, int timeSleep,
                   const int32_t channelMaskEx[8]);
  // "SubType" 39: stops the held upgrade, if any, and clears the handle.
  void StopUpgrade();

  KxHandle m_hUpgrade = 0;    // 0 while none is held
  int m_bChannelUpgrade = 0;  // 1: the latest start went with channel masks

 private:
  std::unique_ptr<RemoteRouteHandle> m_route;  // the held upgrade's route
};

// Progress on one of the library's threads; `route` is the user word.
void OnUpgradeProgress(std::uintptr_t route, int code, intptr_t info);
void RemoteUpgradeCallback(int code, intptr_t info, void* user);

// The "status" a progress code reports (value: the info word, or the
// decoded progress of a channel upgrade's 402).
int UpgradeStatus(int code, int value);
