// Two-way talk (101): SubType 0 starts or stops the talk of the device the
// "ID" names, 98 sets its volume.
#include <algorithm>

#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "control/SessionLookup.h"
#include "session/DeviceSession.h"

CString OnCmdAudio(CommandContext&, const CommandArgs& args) {
  CDeviceSession* session = FindSessionOfCommand(args);
  // No such device: nothing to start or stop.
  if (!session) return ResultCode(3);
  switch (args.SubType()) {
    case 0:
      if (args.UInt("Switch") == 0) {
        session->StopTalk();
        return ResultCode(0);
      }
      // A channel without a talk route of its own talks with the device.
      return ResultCode(session->StartTalk(args.Int("Channel"), args.Int("fullTalk"), args.Int("deviceTalk")) == 0 ? 0
                                                                                                                   : 3);
    case 98:
      session->SetTalkVolume(static_cast<int>(std::min<unsigned>(args.UInt("Volume"), 100u)));
      return ResultCode(0);
    default:
      return ResultCode(0);
  }
}
