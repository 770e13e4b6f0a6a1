#include "param/system/RemoteRoutes.h"

#include <map>
#include <mutex>

#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"

namespace {
std::mutex g_mutex;
std::map<std::uintptr_t, RemoteRoute> g_routes;
std::uintptr_t g_next = 1;
}  // namespace

namespace remote_routes {

std::uintptr_t Open(const RemoteRoute& route) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::uintptr_t number = g_next++;
  g_routes[number] = route;
  return number;
}

void Close(std::uintptr_t route) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_routes.erase(route);
}

bool Post(std::uintptr_t route, int mainType, int subType, MakeData make, const void* context) {
  // Posting under the lock keeps Close from returning while an answer is on
  // its way; posting only queues a message, it never waits. Lock order:
  // routes, then the session registry, then a session's subscribers.
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_routes.find(route);
  if (it == g_routes.end()) return false;
  Json::Value data;
  if (!make(it->second, context, data)) return false;
  CDeviceSessionMap* sessions = PeekDeviceSessionMap();
  std::shared_ptr<CDeviceSession> session = sessions ? sessions->FindShared(it->second.deviceId) : nullptr;
  if (!session) return false;
  session->PostEvent(subType, mainType, std::move(data));
  return true;
}

std::size_t OpenCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_routes.size();
}

}  // namespace remote_routes
