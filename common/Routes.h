// Routes from a library's callbacks to objects that may be gone.
//
// A start call that hands a library a user word gets a route number, never
// the object's address: the owner opens the route before the call and closes
// it before it stops the work or goes. An answer that comes late, or that a
// library failed to stop, finds its route closed and is dropped.
//
// Threads: any thread may open, close or reach a route. Reach takes a lease
// on the route (a count, under the table's lock only while it is found) and
// runs its function outside the lock, so callbacks of different routes, and
// of one route, run side by side. Close stops new leases and waits until
// those running have ended: once it returns, nothing runs on that route.
// Closing a route from inside a function running on it does not wait for
// that function (it cannot): only for the other threads' leases. A function
// may open and close routes of the same table; closing another route waits
// for that route's callbacks, so two callbacks must not close each other's
// routes.
#pragma once
#include <condition_variable>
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
    m_routes[route] = Entry{target};
    ++m_open;
    return route;
  }
  // After it returns, nothing runs on the route but a function that called
  // it from inside. Closing 0 or a closed route waits the same way.
  void Close(std::uintptr_t route) {
    const std::size_t mine = LeasesHere(route);
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_routes.find(route);
    if (it == m_routes.end()) return;
    if (!it->second.closed) {
      it->second.closed = true;
      --m_open;
    }
    m_ended.wait(lock, [&] {
      it = m_routes.find(route);  // the last lease may have removed it
      return it == m_routes.end() || it->second.leases == mine;
    });
    if (it != m_routes.end() && it->second.leases == 0) m_routes.erase(it);
  }
  // Runs fn(T&) when the route is open; false when it is closed.
  template <typename F>
  bool Reach(std::uintptr_t route, F&& fn) {
    Lease lease(*this, route);
    if (!lease.entry) return false;
    fn(*lease.entry->target);
    return true;
  }
  std::size_t OpenCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
  }

 private:
  struct Entry {
    T* target = nullptr;
    std::size_t leases = 0;
    bool closed = false;
  };

  // One running function; the leases of a thread form a chain on its stack,
  // so that Close knows which of a route's leases are its caller's own.
  struct Lease {
    Lease(Routes& table, std::uintptr_t route) : table(table), route(route) {
      {
        std::lock_guard<std::mutex> lock(table.m_mutex);
        auto it = table.m_routes.find(route);
        if (it == table.m_routes.end() || it->second.closed) return;
        entry = &it->second;  // stays in the table while it has leases
        ++entry->leases;
      }
      outer = Innermost();
      Innermost() = this;
    }
    ~Lease() {
      if (!entry) return;
      Innermost() = outer;
      std::lock_guard<std::mutex> lock(table.m_mutex);
      --entry->leases;
      if (!entry->closed) return;
      // A closed route goes with its last lease; a closer may be waiting.
      if (entry->leases == 0) table.m_routes.erase(route);
      table.m_ended.notify_all();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Routes& table;
    const std::uintptr_t route;
    Entry* entry = nullptr;
    Lease* outer = nullptr;
  };

  // Out of line: the chain is a thread's own, each link unlinked by its
  // lease's destructor, which the compiler cannot see through an inline
  // thread_local and would warn of.
  [[gnu::noinline]] static Lease*& Innermost() {
    thread_local Lease* innermost = nullptr;
    return innermost;
  }

  // How many leases on `route` of this table the calling thread holds.
  std::size_t LeasesHere(std::uintptr_t route) const {
    std::size_t n = 0;
    for (const Lease* l = Innermost(); l; l = l->outer)
      if (&l->table == this && l->route == route) ++n;
    return n;
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_ended;  // a lease of a closed route ended
  std::map<std::uintptr_t, Entry> m_routes;
  std::uintptr_t m_next = 0;
  std::size_t m_open = 0;
};
