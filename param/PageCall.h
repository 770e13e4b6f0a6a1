// What one page operation works on: the device session the parameter
// manager leased for the request and the login the session had when the
// call began. A page keeps neither past the call; records it holds name
// their source instead.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sdk/KxNet.h"

class CDeviceSession;

// Where held records came from: the session and the login they were read
// on. The current device changes with every login and reconnection, and
// records of one device are never written to another, nor after a new login.
struct PageSource {
  int deviceId = 0;
  KxHandle login = 0;
  bool operator==(const PageSource&) const = default;
};

class PageCall {
 public:
  explicit PageCall(CDeviceSession& device);

  CDeviceSession& Device() const { return m_device; }
  KxHandle Login() const { return m_login; }
  PageSource Source() const;
  int DeviceKind() const;
  // Fields of the device information block as they are now (0 past its end).
  uint8_t DeviceInfoU8(size_t offset) const;
  uint32_t DeviceInfoU32(size_t offset) const;

 private:
  CDeviceSession& m_device;
  const KxHandle m_login;
};
