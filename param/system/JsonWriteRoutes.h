// The routes of asynchronous JSON writes: route numbers that the network
// library's callback carries in place of the page, each leading to the
// session the write went to. Never 0, never reused; a route closed, or
// taken by its answer, leads nowhere.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class CDeviceSession;

class CJsonWriteRoutes {
 public:
  static std::uintptr_t Open(std::weak_ptr<CDeviceSession> session);
  // After it returns, the route leads nowhere. 0 is ignored.
  static void Close(std::uintptr_t route);
  static bool IsOpen(std::uintptr_t route);
  // Closes the route and leases its session: null when the route was closed
  // or the session is gone.
  static std::shared_ptr<CDeviceSession> Take(std::uintptr_t route);
  static std::size_t OpenCount();

 private:
  static std::mutex s_mutex;
  static std::map<std::uintptr_t, std::weak_ptr<CDeviceSession>> s_routes;
  static std::uintptr_t s_next;
};
