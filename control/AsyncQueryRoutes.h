// Which control the answer of an asynchronous JSON query goes to. The
// library's callback carries a route number, never the control's address:
// a control closes its route before it stops or replaces its query and
// before it goes, so an answer that comes late, or that a library failed to
// stop, finds no one and is dropped.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <map>
#include <mutex>

class CKxVideoCtrl;

class CAsyncQueryRoutes {
 public:
  // A new route to `control`; never 0, never reused.
  static std::uintptr_t Open(CKxVideoCtrl* control);
  // After it returns, no event is posted on the route.
  static void Close(std::uintptr_t route);
  // Posts the event to the route's control; false when the route is closed.
  static bool Post(std::uintptr_t route, const Json::Value& event);
  static std::size_t OpenCount();

 private:
  static std::mutex s_mutex;
  static std::map<std::uintptr_t, CKxVideoCtrl*> s_routes;
  static std::uintptr_t s_next;
};
