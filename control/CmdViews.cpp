// The layout command ("MainType" 62) and the view switch ("MainType" 32):
// each window that exists takes its part.
#include "common/JsonRead.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"

CString OnCmdInitLayout(CommandContext& ctx, const CommandArgs& args) {
  if (args.SubType() != 69) return CString(u"0");
  // The manager's answer is not the command's.
  InitPlaybackLayout(ctx, args.Value("Playback"));
  InitPreviewLayout(ctx, args.Value("Preview"));
  KeepEditorLayout(ctx, args.Value("Paramvideo"));
  return CString(u"0");
}

CString OnCmdSwitchView(CommandContext& ctx, const CommandArgs& args) {
  // One view shows at a time, over the others, and the mouse goes to it: 1
  // the live-view grid, 2 the playback manager, 7 none, any other an editor.
  ShowPreviewView(ctx, args.SubType() == 1);
  ShowPlaybackView(ctx, args.SubType() == 2);
  SwitchRegionView(ctx, args);
  return CString(u"0");
}
