// Messages the device pushes over a running connection. Every message goes
// to the page as {"MainType":3,"SubType":code}; the translation of each
// payload into "Data" joins here.
#include "session/DeviceSession.h"

void DeviceMessageCallback(std::uint16_t code, const void*, std::uint32_t, void* user) {
  auto* session = static_cast<CDeviceSession*>(user);
  if (!session) return;
  session->PostEvent(code, 3, Json::Value());
}
