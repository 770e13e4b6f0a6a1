// The region editor's commands: the view switch and factory (32), the
// editor's layout value (62/69), the editor's own commands (85) and its
// full-screen switch (132).
#include "common/JsonRead.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "region/ParamVideoSlot.h"
#include "region/RegionRead.h"

void SwitchRegionView(CommandContext& ctx, const CommandArgs& args) {
  CParamVideoSlot* slot = ctx.regionEditor;
  if (!slot) return;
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
}

void KeepEditorLayout(CommandContext& ctx, const Json::Value& paramVideo) {
  if (ctx.regionEditor) ctx.regionEditor->KeepConfig(paramVideo);
}

namespace {
using K = ArgKind;

// An editor command; "0" while no editor is shown.
template <CString (*Run)(CParamVideo&, const CommandArgs&)>
CString OnEditor(CommandContext& ctx, const CommandArgs& args) {
  CParamVideo* editor = ctx.regionEditor ? ctx.regionEditor->Editor() : nullptr;
  return editor ? Run(*editor, args) : CString(u"0");
}

// The regions are read and written only by the page of the editor's type.
bool SamePage(const CParamVideo& editor, const CommandArgs& args) {
  return args.UInt("PageType") == static_cast<unsigned>(editor.m_nPageType);
}

// "Channel": pane 0 when absent, none when it is no unsigned number (the
// editor refuses it).
PaneChoice EditorChannel(const CommandArgs& args) {
  if (args.Given("Channel") && !args.Taken("Channel")) return std::nullopt;
  return args.UInt("Channel");
}

CString StartVideo(CParamVideo& editor, const CommandArgs& args) {
  editor.StartVideo(EditorChannel(args), args.Int("StreamType"), static_cast<int>(args.UInt("ID")));
  return CString(u"0");
}
CString StopVideo(CParamVideo& editor, const CommandArgs& args) {
  editor.StopVideo(EditorChannel(args));
  return CString(u"0");
}
CString ReadRegions(CParamVideo& editor, const CommandArgs& args) {
  return SamePage(editor, args) ? editor.GetRegionsJsonAndPublish() : CString(u"0");
}
CString LoadRegions(CParamVideo& editor, const CommandArgs& args) {
  if (SamePage(editor, args)) editor.LoadRegionsAndPublish(args.Data());
  return CString(u"0");
}
CString ShowChannel(CParamVideo& editor, const CommandArgs& args) {
  editor.ShowChannel(static_cast<int>(args.Number("Channel")));
  return CString(u"0");
}
CString PreviewRights(CParamVideo& editor, const CommandArgs& args) {
  return editor.SetPreviewRights(ReadPreviewRights(args.Value("curCovert"), args.Value("curPreRight")));
}

constexpr ArgSpec kPageType = Lenient("PageType", K::UInt);
// A pane index, cut toward zero.
constexpr ArgSpec kChannel = Lenient("Channel", K::UInt);

// "MainType" 85: a "SubType" without a row answers "0" (the table's row).
// The regions' keys differ by editor family; these are the ones the
// families share, the rest pass in "Data" as the page sent them.
const CommandEntry kEditorRows[] = {
    {85, 6, OnEditor<StartVideo>, {kPageType, kChannel, Lenient("StreamType", K::Number), Lenient("ID", K::UInt)}},
    {85, 7, OnEditor<StopVideo>, {kPageType, kChannel}},
    {85, 34, OnEditor<ReadRegions>, {kPageType}},
    {85,
     35,
     OnEditor<LoadRegions>,
     {kPageType,
      Lenient("RectRegion", K::Value),
      Lenient("RectNum", K::UInt),
      Lenient("MotionMode", K::UInt),
      Lenient("lineColor", K::Rgb),
      Lenient("rectColor", K::Rgb),
      Lenient("VideoCoverArea", K::Array),
      Lenient("VideoCoverNum", K::UInt),
      Lenient("ShelterMode", K::UInt),
      Lenient("bSupportMSK", K::Value),
      Lenient("RuleLine", K::Array),
      Lenient("RuleRect", K::Array),
      Lenient("MultiRuleType", K::Array),
      Lenient("Select", K::Value),
      Lenient("RuleKind", K::Value),
      Lenient("points", K::Array),
      Lenient("DetectArea", K::Array),
      Lenient("RuleNum", K::UInt),
      Lenient("rect", K::Value),
      Lenient("res_w", K::UInt),
      Lenient("res_h", K::UInt),
      Lenient("ChnName", K::Text),
      Lenient("osd_nameArrLen", K::UInt)}},
    {85, 86, OnEditor<ShowChannel>, {kPageType, Lenient("Channel", K::UInt)}},
    {85, 762, OnEditor<PreviewRights>, {kPageType, Lenient("curCovert", K::Value), Lenient("curPreRight", K::Value)}},
    {132, kAnySubType, OnCmdSetSupportFull, {Lenient("bSupportFull", K::Value)}},
};

}  // namespace

std::span<const CommandEntry> RegionEditorCommands() { return kEditorRows; }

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
