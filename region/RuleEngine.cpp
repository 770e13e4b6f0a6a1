/*
 * Turns a device id into its session's kind, or nullopt if a step finds nothing.
 */
#include "region/RuleEngine.h"

#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"

std::optional<int> SessionDeviceKind(int deviceId) {
  CDeviceSessionMap* map = PeekDeviceSessionMap();
  // Id 0 means no session, so the map is not searched.
  if (!map || deviceId == 0) return std::nullopt;
  const std::shared_ptr<CDeviceSession> session = map->FindShared(deviceId);
  if (!session) return std::nullopt;
  return session->DeviceKind();
}
