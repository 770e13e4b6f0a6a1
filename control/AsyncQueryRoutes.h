// Which control the answer of an asynchronous JSON query goes to. The
// library's callback carries a route number, never the control's address:
// a control closes its route before it stops or replaces its query and
// before it goes, so an answer that comes late, or that a library failed to
// stop, finds no one and is dropped.
#pragma once
#include <json/json.h>

#include <cstdint>

#include "sdk/KxNet.h"

class CEventTarget;

class CAsyncQueryRoutes {
 public:
  // A new route to `control`; never 0, never reused.
  static std::uintptr_t Open(CEventTarget* control);
  // After it returns, no event is posted on the route.
  static void Close(std::uintptr_t route);
  // Posts the event to the route's control; false when the route is closed.
  static bool Post(std::uintptr_t route, const Json::Value& event);
  static std::size_t OpenCount();
};

// The asynchronous JSON query ("MainType" 138) a control runs; all 0 when
// none runs.
struct AsyncQuery {
  int handle = 0;
  KxHandle login = 0;        // the login it was started on
  std::uintptr_t route = 0;  // the route its answer takes
  // Stops it with its own login, if it runs. The route closes first: an
  // answer racing the stop is dropped rather than waited for.
  void Stop();
};

// The network library's answer to an asynchronous JSON query, on its own
// thread; `user` is the query's route.
void AsyncParamJsonCallback(const char* text, int flag, void* user);
