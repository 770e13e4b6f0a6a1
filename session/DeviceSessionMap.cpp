#include "session/DeviceSessionMap.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "session/DeviceSession.h"

namespace {
std::atomic<CDeviceSessionMap*> g_pDeviceSessionMap{nullptr};
// Taken only while the registry is created on first use.
std::mutex g_csSessionMapCreate;
}  // namespace

CDeviceSessionMap* GetDeviceSessionMap() {
  if (CDeviceSessionMap* map = g_pDeviceSessionMap.load(std::memory_order_acquire)) return map;
  std::lock_guard<std::mutex> lock(g_csSessionMapCreate);
  if (!g_pDeviceSessionMap.load(std::memory_order_relaxed)) CreateDeviceSessionMap();
  return g_pDeviceSessionMap.load(std::memory_order_acquire);
}

CDeviceSessionMap* PeekDeviceSessionMap() { return g_pDeviceSessionMap.load(std::memory_order_acquire); }

void CreateDeviceSessionMap() {
  g_pDeviceSessionMap.store(new CDeviceSessionMap(), std::memory_order_release);
  std::atexit(DestroyDeviceSessionMap);
}

void DestroyDeviceSessionMap() { delete g_pDeviceSessionMap.exchange(nullptr); }

CDeviceSessionMap::~CDeviceSessionMap() { StopAll(); }

void CDeviceSessionMap::Add(CDeviceSession* session) {
  if (!session) return;
  std::shared_ptr<CDeviceSession> owned(session, DeleteDeviceSession);
  session->SetSelf(owned);
  std::lock_guard<std::mutex> lock(m_cs);
  m_Sessions.emplace(session->DeviceId(), std::move(owned));
}

CDeviceSession* CDeviceSessionMap::Find(int deviceId) { return FindShared(deviceId).get(); }

std::shared_ptr<CDeviceSession> CDeviceSessionMap::FindShared(int deviceId) {
  if (deviceId == 0) return nullptr;
  std::lock_guard<std::mutex> lock(m_cs);
  auto it = m_Sessions.find(deviceId);
  return it == m_Sessions.end() ? nullptr : it->second;
}

// Releases stop library work, and a stop waits for the library's callbacks;
// a callback of another part of the control may look a session up, so the
// stops run outside the registry's lock. m_csRelease keeps releases in turn.
// Sessions that end are freed after the locks: the last lease (a parameter
// request in flight) may hold one a little longer.
void CDeviceSessionMap::Release(int deviceId, CEventTarget* subscriber) {
  if (deviceId == 0 || !subscriber) return;
  std::lock_guard<std::mutex> serial(m_csRelease);
  std::shared_ptr<CDeviceSession> session = FindShared(deviceId);
  if (!session || !session->ReleaseSubscriber(subscriber)) return;
  Erase(session);
}

void CDeviceSessionMap::ReleaseControl(CEventTarget* subscriber) {
  if (!subscriber) return;
  std::lock_guard<std::mutex> serial(m_csRelease);
  std::vector<std::shared_ptr<CDeviceSession>> subscribed;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    for (auto& [id, session] : m_Sessions)
      if (session->HasSubscriber(subscriber)) subscribed.push_back(session);
  }
  for (auto& session : subscribed)
    if (session->ReleaseSubscriber(subscriber)) Erase(session);
}

void CDeviceSessionMap::StopAll() {
  std::lock_guard<std::mutex> serial(m_csRelease);
  std::map<int, std::shared_ptr<CDeviceSession>> all;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    all.swap(m_Sessions);
  }
  for (auto& [id, session] : all) session->StopEverything();
}

void CDeviceSessionMap::Erase(const std::shared_ptr<CDeviceSession>& session) {
  std::lock_guard<std::mutex> lock(m_cs);
  auto it = m_Sessions.find(session->DeviceId());
  if (it != m_Sessions.end() && it->second == session) m_Sessions.erase(it);
}

std::size_t CDeviceSessionMap::Count() {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_Sessions.size();
}

CDeviceSession* FindDeviceSession(int deviceId) {
  CDeviceSessionMap* map = GetDeviceSessionMap();
  return map ? map->Find(deviceId) : nullptr;
}
