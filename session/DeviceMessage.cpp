// Messages the device pushes over a running connection. Every message goes
// to the page as {"MainType":3,"SubType":code,"Data":...}; the translation
// of each payload lives in DeviceMessages.
#include "session/DeviceMessages.h"
#include "session/DeviceSession.h"

void DeviceMessageCallback(std::uint16_t code, const void* payload, std::uint32_t length, void* user) {
  auto* session = static_cast<CDeviceSession*>(user);
  if (session) session->OnMessage(code, payload, length);
}

void CDeviceSession::HandleMessage(std::uint16_t code, const void* payload, std::uint32_t length) {
  const DeviceInfo info = DeviceInfoCopy();
  const DecodedDeviceMessage message =
      DecodeDeviceMessage(code, payload, length, DeviceMessageFactsOf(DeviceKind(), info.data(), info.size()));
  if (message.askDeviceStatus) {
    SimpleCmdParam cmd{890, 610, nullptr, 0};
    KxNetSimpleCmd(Login(), &cmd);
  }
  if (message.post) PostEvent(code, 3, message.data);
}
