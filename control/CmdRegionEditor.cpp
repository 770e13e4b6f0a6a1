// The region editor's commands: the view switch and factory (32), the
// editor's layout value (62/69), the editor's own commands (85) and its
// full-screen switch (132).
#include "common/JsonRead.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "region/ParamVideoSlot.h"

CString OnCmdSwitchView(CommandContext& ctx, const CommandArgs& args) {
  CParamVideoSlot* slot = ctx.regionEditor;
  if (!slot) return CString(u"0");
  switch (args.SubType()) {
    case 1:  // the live-view grid
    case 2:  // the playback manager
    case 7:  // neither: the editor hides and stays
      slot->Show(false);
      break;
    default:
      slot->CreateParamVideo(args.SubType(), static_cast<int>(args.UInt("ID")));
      slot->Show(true);
      break;
  }
  return CString(u"0");
}

CString OnCmdKeepEditorLayout(CommandContext& ctx, const CommandArgs& args) {
  if (ctx.regionEditor) ctx.regionEditor->KeepConfig(args.Value("Paramvideo"));
  return CString(u"0");
}

CString OnCmdParamVideo(CommandContext& ctx, const CommandArgs& args) {
  CParamVideo* editor = ctx.regionEditor ? ctx.regionEditor->Editor() : nullptr;
  if (!editor) return CString(u"0");
  const Json::Value& data = args.Data();
  const bool samePage = args.UInt("PageType") == static_cast<unsigned>(editor->m_nPageType);
  switch (args.SubType()) {
    case 6:
      editor->StartVideo(data);
      break;
    case 7:
      editor->StopVideo(data);
      break;
    case 34:
      if (samePage) return editor->GetRegionsJsonLocked();
      break;
    case 35:
      if (samePage) editor->LoadRegionsLocked(data);
      break;
    case 86:
      editor->ShowChannel(static_cast<int>(JsonUInt(data, "Channel")));
      break;
    case 762:
      return editor->SetPreviewRights(data);
    default:
      break;
  }
  return CString(u"0");
}

CString OnCmdSetSupportFull(CommandContext& ctx, const CommandArgs& args) {
  CParamVideo* editor = ctx.regionEditor ? ctx.regionEditor->Editor() : nullptr;
  const Json::Value& flag = args.Value("bSupportFull");
  if (editor && !flag.isNull()) {
    // Read as a boolean: a number counts by being non-zero.
    std::optional<bool> on = JsonAsBool(flag);
    if (!on && JsonIsIntLike(flag)) on = JsonAsTruncated(flag).value_or(0) != 0;
    if (on) editor->m_bSupportFull = *on ? TRUE : FALSE;
  }
  return CString(u"-1");
}
