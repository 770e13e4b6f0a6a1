#include "control/AsyncQueryRoutes.h"

#include <exception>

#include "common/Json.h"
#include "common/Routes.h"
#include "session/EventTarget.h"

namespace {
Routes<CEventTarget>& Table() {
  // Never destroyed: a control may go during exit handlers and still close
  // its route.
  static auto* table = new Routes<CEventTarget>();
  return *table;
}
}  // namespace

std::uintptr_t CAsyncQueryRoutes::Open(CEventTarget* control) { return Table().Open(control); }

void CAsyncQueryRoutes::Close(std::uintptr_t route) { Table().Close(route); }

bool CAsyncQueryRoutes::Post(std::uintptr_t route, const Json::Value& event) {
  // Posting within a lease on the route keeps Close from returning while the
  // control is still being reached; posting only queues a message.
  return Table().Reach(route, [&](CEventTarget& control) { PostJsonToControl(&control, event); });
}

std::size_t CAsyncQueryRoutes::OpenCount() { return Table().OpenCount(); }

void AsyncQuery::Stop() {
  if (route) CAsyncQueryRoutes::Close(route);
  if (handle) KxNetAsyncStopQueryParamJson(login, handle);
  route = 0;
  handle = 0;
  login = 0;
}

void AsyncParamJsonCallback(const char* text, int flag, void* user) {
  if (!user || flag == 0) return;
  try {
    Json::Value parsed;  // stays null when the answer is not JSON
    JsonParse(text ? std::string(text) : std::string(), parsed);
    Json::Value event(Json::objectValue);
    event["MainType"] = 19;
    event["SubType"] = 0;
    event["Data"] = parsed;
    CAsyncQueryRoutes::Post(reinterpret_cast<std::uintptr_t>(user), event);
  } catch (const std::exception&) {
    // Nothing may unwind into the library's thread.
  }
}
