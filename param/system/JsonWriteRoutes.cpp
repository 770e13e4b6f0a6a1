/*
 * Keeps, under one mutex, a table from route numbers to weakly held sessions, so that a callback
 * on another thread can trade its number for the session once, through Take, while Close may
 * withdraw that number at any time.
 */
#include "param/system/JsonWriteRoutes.h"

std::mutex CJsonWriteRoutes::s_mutex;
std::map<std::uintptr_t, std::weak_ptr<CDeviceSession>> CJsonWriteRoutes::s_routes;
std::uintptr_t CJsonWriteRoutes::s_next = 1;

std::uintptr_t CJsonWriteRoutes::Open(std::weak_ptr<CDeviceSession> session) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::uintptr_t route = s_next++;
  s_routes[route] = std::move(session);
  return route;
}

void CJsonWriteRoutes::Close(std::uintptr_t route) {
  if (!route) return;
  std::lock_guard<std::mutex> lock(s_mutex);
  s_routes.erase(route);
}

bool CJsonWriteRoutes::IsOpen(std::uintptr_t route) {
  std::lock_guard<std::mutex> lock(s_mutex);
  auto it = s_routes.find(route);
  return it != s_routes.end() && !it->second.expired();
}

std::shared_ptr<CDeviceSession> CJsonWriteRoutes::Take(std::uintptr_t route) {
  std::weak_ptr<CDeviceSession> session;
  {
    // Lookup and removal share one lock, so of two Takes of the same number only the first gets
    // the session.
    std::lock_guard<std::mutex> lock(s_mutex);
    auto it = s_routes.find(route);
    if (it == s_routes.end()) return nullptr;
    session = std::move(it->second);
    s_routes.erase(it);
  }
  return session.lock();
}

std::size_t CJsonWriteRoutes::OpenCount() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_routes.size();
}
