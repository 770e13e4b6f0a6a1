// Routes from a library's callbacks to objects that may be gone.
//
// A start call that hands a library a user word gets a route number, never
// the object's address: the owner opens the route before the call and closes
// it before it stops the work or goes. An answer that comes late, or that a
// library failed to stop, finds its route closed and is dropped.
//
// Threads: any thread may open, close or reach a route. Reach runs its
// function under the table's lock, so once Close returns no function runs on
// that route; the function must therefore be short (post a message, copy a
// result) and must not open or close routes of the same table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

template <typename T>
class Routes {
 public:
  // A new route to `target`; never 0, never reused.
  std::uintptr_t Open(T* target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::uintptr_t route = ++m_next;
    m_routes[route] = target;
    return route;
  }
  // After it returns, nothing runs on the route. Closing 0 or a closed
  // route does nothing.
  void Close(std::uintptr_t route) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.erase(route);
  }
  // Runs fn(T&) when the route is open; false when it is closed.
  template <typename F>
  bool Reach(std::uintptr_t route, F&& fn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_routes.find(route);
    if (it == m_routes.end()) return false;
    fn(*it->second);
    return true;
  }
  std::size_t OpenCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_routes.size();
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::uintptr_t, T*> m_routes;
  std::uintptr_t m_next = 0;
};
