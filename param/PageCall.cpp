/*
 * Passes a page's questions on to the session, except for the login, which the constructor copies
 * so that Source names the same one throughout the call.
 */
#include "param/PageCall.h"

#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"

PageCall::PageCall(CDeviceSession& device) : m_device(device), m_login(device.Login()) {}

PageSource PageCall::Source() const { return {m_device.DeviceId(), m_login}; }

int PageCall::DeviceKind() const { return m_device.DeviceKind(); }

uint8_t PageCall::DeviceInfoU8(size_t offset) const {
  // Taking one copy keeps the data pointer and the size on the same block.
  const DeviceInfo info = m_device.DeviceInfoCopy();
  return le::U8(info.data(), info.size(), offset);
}

uint32_t PageCall::DeviceInfoU32(size_t offset) const {
  const DeviceInfo info = m_device.DeviceInfoCopy();
  return le::U32(info.data(), info.size(), offset);
}
