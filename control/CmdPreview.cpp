// The live-view grid's commands: the layout ("MainType" 62), the live view
// ("MainType" 5, a row per "SubType"), the display refreshes (44, 123, 133,
// whose answers the page never sees) and one pane's overlay (610). Every
// pane index is checked by the grid against the panes it holds; the rows read
// their arguments into the grid's requests (control/CmdPreviewRequests.h).
#include <algorithm>

#include "common/TextConv.h"
#include "control/CmdPreviewRequests.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "sdk/KxPlay.h"
#include "session/EventTarget.h"
#include "video/PreViewDlg.h"
#include "video/ViewPlace.h"

namespace {
using K = ArgKind;
using A = FixedAnswer;

// Turns a grid's answer into the text for the page. The three forms are tried in order: a refusal
// wins over everything else, a ready-made text comes next, and only then is an object built from
// the code and data.
CString Text(const GridAnswer& a) {
  if (a.refused) return NoAnswer();
  // A ready text goes out as it stands, with no "Code" or "Data" put round it; it is held as
  // UTF-8, so it is widened first.
  if (a.text) return CString(Utf8ToWide(*a.text));
  Json::Value answer(Json::objectValue);
  answer["Code"] = a.code;
  answer["Data"] = a.data;
  // "Path" is added only when the grid set one, so other answers keep just their two members.
  if (a.path) answer["Path"] = *a.path;
  return AnswerJson(answer);
}

// A grid command on the request its arguments read as; {"Code":3,"Data":"null"}
// once the grid is torn down.
template <auto Run, auto Read>
CString OnGrid(CommandContext& ctx, const CommandArgs& args) {
  // Tested before Read runs, so once the grid is gone the arguments are not even looked at.
  if (!ctx.preview) return ResultCode(3);
  // Read's result goes straight into the member function Run, so the two template arguments must
  // agree on the request type; a row that pairs the wrong ones does not compile.
  return Text((ctx.preview->*Run)(Read(args)));
}

// A grid command that takes no arguments, or reads its own typed ones.
template <GridAnswer (*Run)(CPreViewDlg&, const CommandArgs&)>
CString OnGridTyped(CommandContext& ctx, const CommandArgs& args) {
  // The handlers take the grid by reference and do not test it themselves, so this check has to
  // come before the dereference below.
  if (!ctx.preview) return ResultCode(3);
  return Text(Run(*ctx.preview, args));
}

GridAnswer ZoomAll(CPreViewDlg& g, const CommandArgs&) { return g.ToggleDigitalZoomAll(); }
GridAnswer TurnPage(CPreViewDlg& g, const CommandArgs& a) {
  // The page number arrives unsigned but the grid takes an int. Capping it first keeps a large
  // value from turning negative: 4294967295 becomes 2147483647, not -1.
  g.TurnPage(static_cast<int>(std::min(a.UInt("PageIndex"), 0x7FFFFFFFu)));
  // The code is 3 however the grid took the page. A torn-down grid answers with the same code, so
  // the code alone does not tell the two apart.
  return GridAnswer::Code(3);
}
GridAnswer FullScreen(CPreViewDlg& g, const CommandArgs& a) {
  g.SetFullScreen(a.Bool("FullScreen") ? 1 : 0);
  return GridAnswer::Code(3);
}
GridAnswer ResetOrder(CPreViewDlg& g, const CommandArgs&) {
  g.ResetWindowOrder();
  return GridAnswer::Code(3);
}
GridAnswer WindowOrder(CPreViewDlg& g, const CommandArgs&) { return g.GetWindowOrder(); }
GridAnswer DoubleClickFullScreen(CPreViewDlg& g, const CommandArgs& a) {
  g.SetDoubleClickFullScreen(a.Bool("bFullscreen"));
  return GridAnswer::Code(3);
}
GridAnswer ClearDrawFlag(CPreViewDlg&, const CommandArgs&) {
  // This goes to the play library and not to the grid or a pane. As the row runs through
  // OnGridTyped, it still needs a grid to exist: without one the flag is not cleared.
  KxPlayClearFlag(1);
  return GridAnswer::Code(3);
}
GridAnswer RegionDrawAll(CPreViewDlg& g, const CommandArgs&) { return g.ToggleRegionDrawAll(); }
GridAnswer GridRatio(CPreViewDlg& g, const CommandArgs& a) {
  // Only the presence of "ID" counts here; its value is not used. Without it the answer is code 1
  // and the ratio stays as it was.
  if (!a.Given("ID")) return GridAnswer::Code(1);
  // An empty optional tells the grid that no usable "RatioType" came, which a plain 0 could not,
  // since 0 may also be what the page sent.
  return g.SetRatioType(a.Taken("RatioType") ? std::optional<int>(a.Int("RatioType")) : std::nullopt);
}
GridAnswer GridSound(CPreViewDlg& g, const CommandArgs& a) { return g.SetSound(a.Bool("bOpen")); }
GridAnswer GridVolume(CPreViewDlg& g, const CommandArgs& a) { return g.SetVolumeAll(a.UInt("Volume")); }
GridAnswer GridPtz(CPreViewDlg& g, const CommandArgs& a) {
  // The pane is passed on as read, because the grid checks it against the panes it holds. Type and
  // speed are both unsigned, so swapping them would still compile.
  return g.PtzControl(ReadPane(a), a.UInt("PtzType"), a.UInt("Speed"), a.Bool("Flag"));
}
GridAnswer GridFishEyeMode(CPreViewDlg& g, const CommandArgs& a) {
  return g.SetFishEyeMode(ReadPane(a), a.UInt("Mode"));
}
GridAnswer GridFishEyeState(CPreViewDlg& g, const CommandArgs& a) { return g.GetFishEyeState(ReadPane(a)); }
GridAnswer GridCushion(CPreViewDlg& g, const CommandArgs& a) {
  return g.SetCushionRange(a.UInt("DelayTime"), a.UInt("devType"));
}
GridAnswer GridPreviewMode(CPreViewDlg& g, const CommandArgs& a) {
  // The request is filled by position from four values of one type. Reordering its fields without
  // changing this line would mix them up with no error.
  return g.SetPreviewMode({a.UInt("ID"), a.UInt("ReqType"), a.UInt("PreviewMode"), a.UInt("EncodeCh")});
}
// A "Channel" that is given but names no pane index is refused.
GridAnswer SelectWindow(CPreViewDlg& g, const CommandArgs& a) {
  // A "Channel" that is left out passes this test, and the grid then gets whatever UInt gives for
  // a missing value.
  if (a.Given("Channel") && !a.Taken("Channel")) return GridAnswer::Refused();
  return g.SelectWindow(a.UInt("Channel"));
}
GridAnswer FishEyeView(CPreViewDlg& g, const CommandArgs& a) {
  if (a.Given("Channel") && !a.Taken("Channel")) return GridAnswer::Refused();
  // The whole "Data" goes along with the pane, so the other view settings are read by the grid;
  // that is why the row for this command declares only "Channel".
  return g.SetFishEyeView({ReadPane(a), a.Data()});
}

// The display commands answer nothing the page reads, and do nothing before
// the grid has its window.
template <GridAnswer (*Run)(CPreViewDlg&, const CommandArgs&)>
CString OnDisplay(CommandContext& ctx, const CommandArgs& args) {
  // The pointer is tested before HasWindow is called on it. What Run returns is dropped, so a
  // refusal by the grid leaves no trace in the answer.
  if (ctx.preview && ctx.preview->HasWindow()) Run(*ctx.preview, args);
  return NoAnswer();
}
GridAnswer BitRate(CPreViewDlg& g, const CommandArgs& a) { return g.SetBitRateDisplay(ReadDisplay(a)); }
GridAnswer PicSize(CPreViewDlg& g, const CommandArgs& a) { return g.SetPicSizeDisplay(ReadDisplay(a)); }
GridAnswer FrameInfo(CPreViewDlg& g, const CommandArgs& a) {
  // The row for 133 matches any "SubType", so the number is handed on for the grid to tell the
  // variants apart.
  return g.SetFrameRateDisplay(ReadDisplay(a), a.SubType());
}

// Written out instead of using OnGrid because SetInfoOverlay takes the "SubType" as a second
// argument beside the request. The torn-down check and its answer are the same as there.
CString OnCmdChannelOverlay(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.preview) return ResultCode(3);
  return Text(ctx.preview->SetInfoOverlay(ReadInfoOverlay(args), args.SubType()));
}

constexpr ArgSpec kPane = Lenient("Channel", K::PaneIndex);
// Shared by the rows that name their panes in "chnArr". Snapshots and local recording (9 and 10)
// use "chArr" instead and declare it themselves.
constexpr ArgSpec kGridPanes = Lenient("chnArr", K::PaneList);
// 44 and 123 read "Flag" as a number, 133 as a boolean.
constexpr ArgSpec kNumberFlag = Lenient("Flag", K::Number);
constexpr ArgSpec kBoolFlag = Lenient("Flag", K::Bool);
constexpr ArgSpec kInterval = Lenient("Interval", K::Number);

// A "SubType" without a row answers {"Code":3,"Data":"null"}.
const CommandEntry kGridRows[] = {
    {5,
     6,
     OnGrid<&CPreViewDlg::OpenLive, ReadOpenLive>,
     {Lenient("ID", K::Value), kGridPanes, Lenient("PlayType", K::UInt)}},
    {5, 7, OnGrid<&CPreViewDlg::CloseLive, ReadClosedPanes>, {kGridPanes}, A::ByHandler()},
    {5,
     8,
     OnGrid<&CPreViewDlg::SwitchStream, ReadSwitchStream>,
     {Lenient("ID", K::Value), kGridPanes, Lenient("StreamTypeArr", K::Array)}},
    {5,
     9,
     OnGrid<&CPreViewDlg::CapturePictures, ReadCapture>,
     {Lenient("chArr", K::PaneList), Lenient("chnNameArr", K::Array)},
     A::ResultCode(1)},  // a list longer than the panes can be: as none
    {5,
     10,
     OnGrid<&CPreViewDlg::SetLocalRecord, ReadLocalRecord>,
     {Lenient("Record", K::Bool), Lenient("chArr", K::PaneList), Lenient("chnNameArr", K::Array),
      Lenient("devFlag", K::Value)},
     A::ResultCode(1)},
    {5, 11, OnGridTyped<GridRatio>, {Lenient("ID", K::Value), Lenient("RatioType", K::LibInt)}},
    {5, 17, OnGridTyped<GridSound>, {Lenient("bOpen", K::Bool)}},
    {5, 29, OnGridTyped<ZoomAll>, {}},
    {5, 58, OnGrid<&CPreViewDlg::SetShowMode, ReadShowMode>, {Lenient("ShowMode", K::Value)}},
    {5, 70, OnGridTyped<TurnPage>, {Lenient("PageIndex", K::UInt)}},
    {5, 71, OnGridTyped<FullScreen>, {Lenient("FullScreen", K::Bool)}},
    {5, 73, OnGridTyped<ResetOrder>, {}},
    {5, 74, OnGridTyped<WindowOrder>, {}},
    {5, 98, OnGridTyped<GridVolume>, {Lenient("Volume", K::UInt)}},
    {5, 102, OnGridTyped<DoubleClickFullScreen>, {Lenient("bFullscreen", K::Bool)}},
    {5, 104, OnGridTyped<FishEyeView>, {kPane}},
    {5,
     110,
     OnGridTyped<GridPtz>,
     {kPane, Lenient("PtzType", K::UInt), Lenient("Speed", K::UInt), Lenient("Flag", K::Bool)}},
    {5, 111, OnGridTyped<GridFishEyeMode>, {kPane, Lenient("Mode", K::UInt)}},
    {5, 113, OnGridTyped<GridFishEyeState>, {kPane}},
    {5, 114, OnGridTyped<GridCushion>, {Lenient("DelayTime", K::UInt), Lenient("devType", K::UInt)}},
    {5, 115, OnGridTyped<ClearDrawFlag>, {}},
    {5, 117, OnGridTyped<RegionDrawAll>, {}},
    {5, 131, OnGrid<&CPreViewDlg::SetAutoConnect, ReadAutoConnect>, {Lenient("arrAutoConn", K::Array)}},
    {5, 135, OnGrid<&CPreViewDlg::SetMousePtz, ReadMousePtz>, {Lenient("Index", K::Value), Lenient("Flag", K::Number)}},
    {5,
     146,
     OnGrid<&CPreViewDlg::SetLoadingPictureFlags, ReadLoadingFlags>,
     {kGridPanes, Lenient("showArr", K::Array)}},
    {5,
     336,
     OnGridTyped<GridPreviewMode>,
     {Lenient("ID", K::UInt), Lenient("ReqType", K::UInt), Lenient("PreviewMode", K::UInt),
      Lenient("EncodeCh", K::UInt)}},
    {5,
     762,
     OnGrid<&CPreViewDlg::SetPreviewRights, ReadPreviewRights>,
     {Lenient("curCovert", K::Value), Lenient("curPreRight", K::Value)}},
    {5, 50000, OnGridTyped<SelectWindow>, {kPane}},
    {5,
     50005,
     OnGrid<&CPreViewDlg::ShowContextMenu, ReadContextMenu>,
     {kPane, Lenient("Mainstream", K::Value), Lenient("Substream", K::Value), Lenient("Mobilestream", K::Value)}},
    {5, kAnySubType, nullptr, {}, A::ResultCode(3)},
    {44, kAnySubType, OnDisplay<BitRate>, {kGridPanes, kNumberFlag, kInterval}},
    {123, kAnySubType, OnDisplay<PicSize>, {kGridPanes, kNumberFlag, kInterval}},
    {133, kAnySubType, OnDisplay<FrameInfo>, {kGridPanes, kBoolFlag, kInterval}},
    {610,
     kAnySubType,
     OnCmdChannelOverlay,
     {kPane, Lenient("bshow", K::Bool), Lenient("r", K::UInt), Lenient("g", K::UInt), Lenient("b", K::UInt),
      Lenient("blogo", K::Bool)}},
};

}  // namespace

// The span points into the static table and copies nothing, so it stays valid for as long as the
// program runs.
std::span<const CommandEntry> PreviewCommands() { return kGridRows; }

// Does nothing without a grid. With one, ctx.target must be set as well: it is used unchecked to
// get the window handed to the grid along with the layout.
void InitPreviewLayout(CommandContext& ctx, const Json::Value& preview) {
  if (ctx.preview) ctx.preview->CreatePreview(ctx.target->EventWindow(), preview);
}

// A call that comes before the grid has its window is dropped, not kept for later, so the caller
// has to repeat it once the window exists.
void ShowPreviewView(CommandContext& ctx, bool show) {
  if (ctx.preview && ctx.preview->HasWindow()) ShowView(*ctx.preview, show);
}
