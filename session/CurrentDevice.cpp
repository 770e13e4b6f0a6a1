/*
 * Keeps a weak session reference and the matching raw address in step under one mutex.
 */
#include "session/CurrentDevice.h"

std::shared_ptr<CDeviceSession> CCurrentDevice::Lease() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_session.lock();
}

void CCurrentDevice::Set(const std::weak_ptr<CDeviceSession>& session) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_session = session;
  auto alive = session.lock();
  m_raw = alive.get();
}

void CCurrentDevice::Clear(const CDeviceSession* session) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The address is only compared, never followed, so this works even after the weak reference has
  // expired.
  if (session && session != m_raw) return;
  m_session.reset();
  m_raw = nullptr;
}
