// The device a command names by its "ID".
#pragma once
#include <json/json.h>

class CDeviceSession;

// "ID" read as an unsigned integer; null when it is missing, 0, beyond the
// DeviceIDs the registry gives, or names no session. For use right away on
// the user-interface thread.
CDeviceSession* FindSessionOfCommand(const Json::Value& data);
