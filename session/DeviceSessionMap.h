// The process-wide registry of sessions by DeviceID. Every control of every
// page in the process sees the same sessions. Created on first use.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

class CDeviceSession;
class CEventTarget;

class CDeviceSessionMap {
 public:
  CDeviceSessionMap() = default;
  // Stops every session still registered.
  ~CDeviceSessionMap();
  CDeviceSessionMap(const CDeviceSessionMap&) = delete;
  CDeviceSessionMap& operator=(const CDeviceSessionMap&) = delete;

  // Takes ownership and enters the session under its DeviceID; null is ignored.
  void Add(CDeviceSession* session);
  // The session, or null for DeviceID 0 or an unknown one. For use on the
  // user-interface thread right away; keep the DeviceID, not the pointer.
  CDeviceSession* Find(int deviceId);
  // The same as a lease, for threads other than the user-interface thread:
  // the object stays valid while the lease is held (even if released).
  std::shared_ptr<CDeviceSession> FindShared(int deviceId);
  // The subscriber gives the session up; the session ends when it has no
  // subscriber left. DeviceID 0, an unknown one or a null subscriber: nothing.
  void Release(int deviceId, CEventTarget* subscriber);
  // Removes the subscriber from every session it subscribes to (a control
  // that goes away); sessions left without subscribers end.
  void ReleaseControl(CEventTarget* subscriber);
  // Stops and destroys every session.
  void StopAll();
  std::size_t Count();

 private:
  void Erase(const std::shared_ptr<CDeviceSession>& session);

  // Held while a release stops a session's library work (never by library
  // threads); the registry's lock itself is never held across a stop.
  std::mutex m_csRelease;
  std::mutex m_cs;
  std::map<int, std::shared_ptr<CDeviceSession>> m_Sessions;
};

CDeviceSessionMap* GetDeviceSessionMap();
// The session logged in under `deviceId`, or null.
CDeviceSession* FindDeviceSession(int deviceId);
// The registry when it exists already, without creating it.
CDeviceSessionMap* PeekDeviceSessionMap();
void CreateDeviceSessionMap();
void DestroyDeviceSessionMap();
