// The live-view grid's commands: the layout ("MainType" 62), the live view
// ("MainType" 5, routed by "SubType"), the display refreshes (44, 123, 133,
// whose answers the page never sees) and one pane's overlay (610).
#include <algorithm>

#include "common/JsonRead.h"
#include "common/TextConv.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "sdk/KxPlay.h"
#include "session/EventTarget.h"
#include "video/PreViewDlg.h"
#include "video/ViewPlace.h"

namespace {

CString Text(const GridAnswer& a) {
  if (a.refused) return NoAnswer();
  if (a.text) return CString(Utf8ToWide(*a.text));
  Json::Value answer(Json::objectValue);
  answer["Code"] = a.code;
  answer["Data"] = a.data;
  if (a.path) answer["Path"] = *a.path;
  return AnswerJson(answer);
}

using GridCommand = GridAnswer (*)(CPreViewDlg& grid, const Json::Value& data, int subType);

// The live-view "SubType"s; any other answers {"Code":3,"Data":"null"}.
struct PreviewRoute {
  int subType;
  GridCommand run;
};

const PreviewRoute kRoutes[] = {
    {6, [](CPreViewDlg& g, const Json::Value& d, int) { return g.OpenLive(d); }},
    {7, [](CPreViewDlg& g, const Json::Value& d, int) { return g.CloseLive(d); }},
    {8, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SwitchStream(d); }},
    {9, [](CPreViewDlg& g, const Json::Value& d, int) { return g.CapturePictures(d); }},
    {10, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetLocalRecord(d); }},
    {11, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetRatioType(d); }},
    {17, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetSound(d); }},
    {29, [](CPreViewDlg& g, const Json::Value&, int) { return g.ToggleDigitalZoomAll(); }},
    {58, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetShowMode(d); }},
    {70,
     [](CPreViewDlg& g, const Json::Value& d, int) {
       g.TurnPage(static_cast<int>(std::min(JsonUInt(d, "PageIndex"), 0x7FFFFFFFu)));
       return GridAnswer::Code(3);
     }},
    {71,
     [](CPreViewDlg& g, const Json::Value& d, int) {
       g.SetFullScreen(JsonBool(d, "FullScreen") ? 1 : 0);
       return GridAnswer::Code(3);
     }},
    {73,
     [](CPreViewDlg& g, const Json::Value&, int) {
       g.ResetWindowOrder();
       return GridAnswer::Code(3);
     }},
    {74, [](CPreViewDlg& g, const Json::Value&, int) { return g.GetWindowOrder(); }},
    {98, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetVolumeAll(d); }},
    {102,
     [](CPreViewDlg& g, const Json::Value& d, int) {
       g.SetDoubleClickFullScreen(JsonBool(d, "bFullscreen"));
       return GridAnswer::Code(3);
     }},
    {104, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetFishEyeView(d); }},
    {110, [](CPreViewDlg& g, const Json::Value& d, int) { return g.PtzControl(d); }},
    {111, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetFishEyeMode(d); }},
    {113, [](CPreViewDlg& g, const Json::Value& d, int) { return g.GetFishEyeState(d); }},
    {114, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetCushionRange(d); }},
    {115,
     [](CPreViewDlg&, const Json::Value&, int) {
       KxPlayClearFlag(1);
       return GridAnswer::Code(3);
     }},
    {117, [](CPreViewDlg& g, const Json::Value&, int) { return g.ToggleRegionDrawAll(); }},
    {131, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetAutoConnect(d); }},
    {135, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetMousePtz(d); }},
    {146, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetLoadingPictureFlags(d); }},
    {336, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetPreviewMode(d); }},
    {762, [](CPreViewDlg& g, const Json::Value& d, int) { return g.SetPreviewRights(d); }},
    {50000,
     [](CPreViewDlg& g, const Json::Value& d, int) {
       auto index = JsonAsUInt32(JsonMember(d, "Channel"));
       if (!index && !JsonMember(d, "Channel").isNull()) return GridAnswer::Refused();
       return g.SelectWindow(index.value_or(0));
     }},
    {50005, [](CPreViewDlg& g, const Json::Value& d, int) { return g.ShowContextMenu(d); }},
};

// The grid when it has a window: the display commands do nothing before.
CPreViewDlg* GridWithWindow(CommandContext& ctx) {
  return ctx.preview && ctx.preview->HasWindow() ? ctx.preview : nullptr;
}

}  // namespace

CString OnCmdPreview(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.preview) return ResultCode(3);  // torn down
  for (const PreviewRoute& route : kRoutes)
    if (route.subType == args.SubType()) return Text(route.run(*ctx.preview, args.Data(), args.SubType()));
  return ResultCode(3);
}

void InitPreviewLayout(CommandContext& ctx, const Json::Value& preview) {
  if (ctx.preview) ctx.preview->CreatePreview(ctx.target->EventWindow(), preview);
}

void ShowPreviewView(CommandContext& ctx, bool show) {
  if (ctx.preview && ctx.preview->HasWindow()) ShowView(*ctx.preview, show);
}

CString OnCmdShowBitRate(CommandContext& ctx, const CommandArgs& args) {
  if (CPreViewDlg* grid = GridWithWindow(ctx)) grid->SetBitRateDisplay(args.Data());
  return NoAnswer();
}

CString OnCmdShowPicSize(CommandContext& ctx, const CommandArgs& args) {
  if (CPreViewDlg* grid = GridWithWindow(ctx)) grid->SetPicSizeDisplay(args.Data());
  return NoAnswer();
}

CString OnCmdShowFrameInfo(CommandContext& ctx, const CommandArgs& args) {
  if (CPreViewDlg* grid = GridWithWindow(ctx)) grid->SetFrameRateDisplay(args.Data(), args.SubType());
  return NoAnswer();
}

CString OnCmdChannelOverlay(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.preview) return ResultCode(3);
  return Text(ctx.preview->SetInfoOverlay(args.Data(), args.SubType()));
}
