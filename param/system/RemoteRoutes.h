// Where the answers of remote tests and upgrades go. The network library's
// user word is a route number, never an object's address: each started test
// or upgrade opens a route that names its device by DeviceID, and an answer
// goes to the session found under that DeviceID when it arrives, or nowhere.
// An object closes its routes before it stops what they serve and before it
// goes, so a late answer finds no one.
#pragma once
#include <json/json.h>

#include <cstddef>
#include <cstdint>

struct RemoteRoute {
  int deviceId = 0;
  int channelUpgrade = 0;  // upgrades: how code 402 reads and "upgradetype"
};

namespace remote_routes {
// A new route; never 0, never reused.
std::uintptr_t Open(const RemoteRoute& route);
// After it returns, nothing is posted on the route.
void Close(std::uintptr_t route);
// Builds the event data with the route's values and posts it to the route's
// device as {"MainType","SubType","Data"}; false when the route is closed,
// `make` gave nothing, or no session has the DeviceID.
using MakeData = bool (*)(const RemoteRoute& route, const void* context, Json::Value& data);
bool Post(std::uintptr_t route, int mainType, int subType, MakeData make, const void* context);
std::size_t OpenCount();
}  // namespace remote_routes
