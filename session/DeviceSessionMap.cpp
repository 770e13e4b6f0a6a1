#include "session/DeviceSessionMap.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "control/Globals.h"
#include "session/DeviceSession.h"

namespace {
std::atomic<CDeviceSessionMap*> g_pDeviceSessionMap{nullptr};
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
  m_Sessions.emplace(session->m_nDeviceId, std::move(owned));
}

CDeviceSession* CDeviceSessionMap::Find(int deviceId) {
  return FindShared(deviceId).get();
}

std::shared_ptr<CDeviceSession> CDeviceSessionMap::FindShared(int deviceId) {
  if (deviceId == 0) return nullptr;
  std::lock_guard<std::mutex> lock(m_cs);
  auto it = m_Sessions.find(deviceId);
  return it == m_Sessions.end() ? nullptr : it->second;
}

// Sessions that end are erased under the lock but freed after it: the last
// lease (a parameter request in flight) may hold one a little longer.
void CDeviceSessionMap::Release(int deviceId, CKxVideoCtrl* control) {
  if (deviceId == 0 || !control) return;
  std::shared_ptr<CDeviceSession> ended;
  std::lock_guard<std::mutex> lock(m_cs);
  auto it = m_Sessions.find(deviceId);
  if (it == m_Sessions.end()) return;
  if (it->second->ReleaseSubscriber(control)) {
    ended = std::move(it->second);
    m_Sessions.erase(it);
  }
}

void CDeviceSessionMap::ReleaseControl(CKxVideoCtrl* control) {
  if (!control) return;
  std::vector<std::shared_ptr<CDeviceSession>> ended;
  std::lock_guard<std::mutex> lock(m_cs);
  for (auto it = m_Sessions.begin(); it != m_Sessions.end();) {
    if (it->second->HasSubscriber(control) && it->second->ReleaseSubscriber(control)) {
      ended.push_back(std::move(it->second));
      it = m_Sessions.erase(it);
    } else {
      ++it;
    }
  }
}

void CDeviceSessionMap::StopAll() {
  std::map<int, std::shared_ptr<CDeviceSession>> all;
  std::lock_guard<std::mutex> lock(m_cs);
  for (auto& [id, session] : m_Sessions) session->StopEverything();
  all.swap(m_Sessions);
}

std::size_t CDeviceSessionMap::Count() {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_Sessions.size();
}
