#include "control/AsyncQueryRoutes.h"

#include <exception>

#include "common/Json.h"
#include "session/EventTarget.h"

std::mutex CAsyncQueryRoutes::s_mutex;
std::map<std::uintptr_t, CEventTarget*> CAsyncQueryRoutes::s_routes;
std::uintptr_t CAsyncQueryRoutes::s_next = 1;

std::uintptr_t CAsyncQueryRoutes::Open(CEventTarget* control) {
  std::lock_guard<std::mutex> lock(s_mutex);
  std::uintptr_t route = s_next++;
  s_routes[route] = control;
  return route;
}

void CAsyncQueryRoutes::Close(std::uintptr_t route) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_routes.erase(route);
}

bool CAsyncQueryRoutes::Post(std::uintptr_t route, const Json::Value& event) {
  // Posting under the lock keeps Close from returning while the control is
  // still being reached; posting only queues a message, it never waits.
  std::lock_guard<std::mutex> lock(s_mutex);
  auto it = s_routes.find(route);
  if (it == s_routes.end()) return false;
  PostJsonToControl(it->second, event);
  return true;
}

std::size_t CAsyncQueryRoutes::OpenCount() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_routes.size();
}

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
