// Where the answers of remote tests and upgrades go. The network library's
// user word is a route number of one table (common/Routes.h), never an
// object's address: each started test or upgrade opens a route to what it
// was started on, its DeviceID, and an answer goes to the session found
// under that DeviceID when it arrives, or nowhere. The object closes its
// routes before it stops what they serve and before it goes, so a late
// answer finds no one.
#pragma once
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <memory>

struct RemoteRoute {
  int deviceId = 0;
  int channelUpgrade = 0;  // upgrades: how code 402 reads and "upgradetype"
};

// One open route and what it names; closes the route when it goes.
class RemoteRouteHandle {
 public:
  explicit RemoteRouteHandle(const RemoteRoute& route);
  ~RemoteRouteHandle();
  RemoteRouteHandle(const RemoteRouteHandle&) = delete;
  RemoteRouteHandle& operator=(const RemoteRouteHandle&) = delete;
  // The library's user word.
  void* User() const { return reinterpret_cast<void*>(m_number); }

 private:
  std::unique_ptr<RemoteRoute> m_route;
  std::uintptr_t m_number;
};

namespace remote_routes {
// Builds the event data from the route and posts it to the route's device as
// {"MainType","SubType","Data"}; false when the route is closed, `make` gave
// nothing, or no session has the DeviceID.
using MakeData = bool (*)(const RemoteRoute& route, const void* context, Json::Value& data);
bool Post(std::uintptr_t route, int mainType, int subType, MakeData make, const void* context);
std::size_t OpenCount();
}  // namespace remote_routes
