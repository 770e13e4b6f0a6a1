// Which session a control's parameter requests go to: the one of its
// sessions that most recently logged in. The session sets it on login (from a
// library thread) and clears it when it is released; the parameter worker
// reads it. A reader gets a lease that keeps the session object alive while it
// works, so a logout on the user-interface thread never frees a session under
// a running request; once released, a session can no longer be leased.
#pragma once
#include <memory>
#include <mutex>

class CDeviceSession;

class CCurrentDevice {
 public:
  // The current session, or null when there is none (never logged in, or
  // its session was released since).
  std::shared_ptr<CDeviceSession> Lease() const;
  void Set(const std::weak_ptr<CDeviceSession>& session);
  // Forgets the session when it is the current one (null: whatever is held).
  void Clear(const CDeviceSession* session = nullptr);

 private:
  mutable std::mutex m_mutex;
  std::weak_ptr<CDeviceSession> m_session;
  const CDeviceSession* m_raw = nullptr;
};
