// The device a command names by its "ID".
#pragma once

class CDeviceSession;
class CommandArgs;

// "ID", read as an unsigned integer (the row lists it so); null when it is
// missing, 0, beyond the DeviceIDs the registry gives, or names no session.
// For use right away on the user-interface thread.
CDeviceSession* FindSessionOfCommand(const CommandArgs& args);
