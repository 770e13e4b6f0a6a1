#include "control/SessionLookup.h"

#include <climits>

#include "common/Json.h"
#include "session/DeviceSessionMap.h"

CDeviceSession* FindSessionOfCommand(const Json::Value& data) {
  unsigned id = JsonUInt(data, "ID", 0);
  if (id == 0 || id > static_cast<unsigned>(INT_MAX)) return nullptr;
  return GetDeviceSessionMap()->Find(static_cast<int>(id));
}
