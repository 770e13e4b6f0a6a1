// "MainType" 30: PTZ commands, queued for the control's PTZ worker.
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Globals.h"
#include "control/PtzQueue.h"
#include "control/Results.h"
#include "control/SessionLookup.h"
#include "session/DeviceSession.h"

CString OnCmdPtz(CommandContext& ctx, const CommandArgs& args) {
  CDeviceSession* session = FindSessionOfCommand(args);
  // After the teardown there is no worker: the command cannot be carried out.
  if (!session || !ctx.ptz) return ResultCode(3);
  // This edition's cameras take every direction speed as the page sends it.
  const bool speedAsSent = g_strClientName == u"YUX";
  if (!ctx.ptz->Push(BuildPtzInfo(args, speedAsSent, session->Login()))) return ResultCode(3);
  return ResultCode(0);
}
