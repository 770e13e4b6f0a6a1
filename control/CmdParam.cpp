// "MainType" 33 (queued parameter request) and 106 (synchronous write).
#include "common/Json.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "param/ParamBase.h"
#include "param/ParamManager.h"

CString OnCmdParamRequest(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.params) return NoAnswer();
  bool queued = ctx.params->AddTask(args.Int("Page"), args.Int("Type"), args.Int("SubType"), args.Value("Param"));
  return CString(queued ? u"0" : u"-1");
}

CString OnCmdParamSetSync(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.params) return ResultCode(1);
  // A malformed command gets the dispatcher's answer for one.
  if (args.Refused()) return NoAnswer();
  int result = ctx.params->SetParam(args.Int("nPage"), args.Text("pswVal"), args.Int("saveType"));
  return ResultCode(result == ParamResultDone ? 0 : 1);
}
