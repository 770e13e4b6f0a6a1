/*
 * Resolves a command's "ID" to its session through the device session map.
 */
#include "control/SessionLookup.h"

#include <climits>

#include "control/CommandArgs.h"
#include "session/DeviceSessionMap.h"

CDeviceSession* FindSessionOfCommand(const CommandArgs& args) {
  unsigned id = args.UInt("ID");
  // Checked before the cast to int, which would turn 4294967295 into -1.
  if (id == 0 || id > static_cast<unsigned>(INT_MAX)) return nullptr;
  return GetDeviceSessionMap()->Find(static_cast<int>(id));
}
