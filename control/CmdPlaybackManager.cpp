// "MainType" 75: the commands the playback manager serves itself (start,
// stop, speeds, time, seek, layout, selection, sound, full screen, zoom,
// fisheye, pane channels and titles). A pane index that names no pane gives
// no answer (the dispatcher's "-1") and changes nothing.
#include "common/JsonRead.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/PlaybackRequests.h"
#include "control/Results.h"
#include "control/TimeArgs.h"
#include "session/EventTarget.h"
#include "video/BasicVideoDlg.h"
#include "video/PlayBackDlg.h"
#include "video/RecordSearch.h"
#include "video/ViewPlace.h"

namespace {

// An empty optional is the manager's way to refuse, and it becomes the dispatcher's "-1"; a value
// is written out as JSON.
CString Answered(const std::optional<Json::Value>& answer) { return answer ? AnswerJson(*answer) : NoAnswer(); }

// The boolean counterpart of Answered, for manager calls that report only whether they were
// carried out.
CString Done(bool done, const char16_t* text = u"0") { return done ? CString(text) : NoAnswer(); }

// "Year" ... "Second" of an object, each 0 when missing.
std::array<int, 6> DateParts(const Json::Value& v) {
  // The order is a contract: RecordTimeOfParts picks the parts by index, with the year at 0 and
  // the second at 5.
  return {JsonInt(v, "Year"), JsonInt(v, "Month"),  JsonInt(v, "Day"),
          JsonInt(v, "Hour"), JsonInt(v, "Minute"), JsonInt(v, "Second")};
}

// Narrows without checking, so an hour of 256 would turn into 0. StartPlayback runs PossibleTime
// on the date before it converts.
RecordTime RecordTimeOfParts(const std::array<int, 6>& p) {
  return RecordTime{static_cast<uint16_t>(p[0]),
                    static_cast<uint8_t>(p[1]),
                    static_cast<uint8_t>(p[2]),
                    static_cast<uint8_t>(p[3]),
                    static_cast<uint8_t>(p[4]),
                    static_cast<uint8_t>(p[5]),
                    0};
}

// The order of the checks decides the answer: no panes gives 2 even when arguments are missing
// too, then an absent "ID" or "chnArr" or an impossible date gives 1, and only then does an
// unreadable pane list give no answer. The manager is not called until all of them pass.
CString StartPlayback(CommandContext& ctx, CPlayBackDlg& dlg, const CommandArgs& args) {
  if (dlg.PaneCount() == 0) return ResultCode(2);
  if (!args.Given("ID") || !args.Given("chnArr")) return ResultCode(1);
  if (!PossibleTime(args.Value("date"), kFullTimeKeys)) return ResultCode(1);
  std::optional<std::vector<int>> panes = ReadPlaybackPanes(args, "chnArr", dlg.PaneCount());
  if (!panes) return NoAnswer();
  PlaybackStart start;
  start.deviceId = args.Int("ID");
  start.panes = std::move(*panes);
  start.synchronous = args.Bool("synchronous");
  start.begin = RecordTimeOfParts(DateParts(args.Value("date")));
  start.mode = args.Int("mode");
  start.recType = args.Number("rectype");
  start.playType = args.Int("PlayType");
  start.mdAttribute = args.Int("MDAttribute");
  // Without a record search the manager still gets the start, with an empty channel list.
  const std::vector<int> channels = ctx.recordSearch ? ctx.recordSearch->PaneChannels() : std::vector<int>{};
  return Answered(dlg.StartPlayback(start, channels));
}

CString PlayTime(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // Only the low byte names the pane, so 257 means pane 1; the answer's "chn" repeats this reduced
  // number, not the one that was sent.
  const int pane = static_cast<int>(args.Number("Channel") & 0xFF);
  int code = 3, h = 0, m = 0, s = 0;
  // Two kinds of failure are kept apart: false gives no answer at all, while a nonzero code is
  // answered by itself, without a time. The time is built only for code 0.
  if (!dlg.GetPlayTime(pane, code, h, m, s)) return NoAnswer();
  if (code != 0) return ResultCode(code);
  Json::Value data(Json::objectValue);
  data["chn"] = pane;
  data["date"]["hours"] = h;
  data["date"]["minutes"] = m;
  data["date"]["seconds"] = s;
  return ResultJson(0, data);
}

// A manager command; "0" once the manager is torn down.
template <CString (*Run)(CommandContext&, CPlayBackDlg&, const CommandArgs&)>
CString OnManager(CommandContext& ctx, const CommandArgs& args) {
  // The handler is a template argument, so each instance is a plain function with the signature
  // the command table stores, and the check for a missing manager stands in one place. Handlers
  // run this way can take the manager by reference.
  return ctx.playbackDlg ? Run(ctx, *ctx.playbackDlg, args) : CString(u"0");
}

CString Capture(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // An absent list answers code 1, while a list that is present but cannot be read gives no
  // answer.
  if (!args.Given("chArr")) return ResultCode(1);
  std::optional<PaneNames> list = ReadPaneNames(args, dlg.PaneCount());
  return list ? Answered(dlg.CapturePictures(*list)) : NoAnswer();
}
CString LocalRecord(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  if (!args.Given("Record") || !args.Given("chArr")) return ResultCode(1);
  std::optional<PaneNames> list = ReadPaneNames(args, dlg.PaneCount());
  // "devFlag" counts by its presence alone; its value is not read here.
  return list ? Answered(dlg.SetLocalRecord(args.Bool("Record"), *list, args.Given("devFlag"))) : NoAnswer();
}
CString Sound(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  dlg.SetSound(args.Bool("bOpen"));
  return ResultCode(0);
}
CString ManagerZoomAll(CommandContext&, CPlayBackDlg& dlg, const CommandArgs&) {
  dlg.ToggleDigitalZoomAll();
  return CString(u"0");
}
CString ManagerFullScreen(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  dlg.SetFullScreen(args.Bool("FullScreen"));
  return CString(u"0");
}
// Torn down, a start answers that there are no panes.
CString Start(CommandContext& ctx, const CommandArgs& args) {
  return ctx.playbackDlg ? StartPlayback(ctx, *ctx.playbackDlg, args) : ResultCode(2);
}
CString Stop(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // A synchronous playback stops whole, whatever the list: the manager
  // answers a list it cannot read.
  return Answered(dlg.StopPlayback(ReadPlaybackPanes(args, "chnArr", dlg.PaneCount())));
}
CString ShowMode(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // The window is checked before the argument, so without a window the answer is 2 even if
  // "ShowMode" is absent.
  if (!dlg.HasWindow()) return ResultCode(2);
  if (!args.Given("ShowMode")) return ResultCode(1);
  // A "ShowMode" that is no split mode keeps the current one, answered as
  // done: this command refuses only an absent one.
  dlg.SetShowMode(JsonAsInt64(args.Value("ShowMode")).value_or(-1));
  return ResultCode(0);
}
CString Ratio(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // "ID" has to be present, but its value is not used; the ratio is the low byte of "RatioType".
  if (!args.Given("ID") || !args.Given("RatioType")) return ResultCode(1);
  dlg.SetRatioType(static_cast<int>(args.Number("RatioType") & 0xFF));
  return ResultCode(0);
}
CString PlayMode(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  std::optional<std::vector<int>> modes = ReadPlayModes(args);
  std::optional<std::vector<int>> panes = ReadPlaybackPanes(args, "chnArr", dlg.PaneCount());
  // Both lists are read first, and the short circuit keeps SetPlayMode from running, and the
  // optionals from being dereferenced, unless both could be read. One bad list therefore leaves
  // the modes unchanged.
  return Done(modes && panes && dlg.SetPlayMode(*modes, *panes));
}
CString ManagerTurnPage(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  dlg.TurnPage(args.Int("PageIndex"));
  return CString(u"0");
}
CString Seek(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // The date parts lie directly in "Data" here, not in a "date" object as for a start, which is
  // why the row for 84 lists the six keys one by one. A missing part counts as 0.
  return Done(dlg.SeekPlayback(RecordTimeOfParts(DateParts(args.Data())), args.Int("chn")));
}
CString Volume(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  dlg.SetVolume(args.Int("Volume"));
  return CString(u"0");
}
CString FullScreenToggle(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  dlg.EnableFullScreenToggle(args.Bool("bFullscreen"));
  return CString(u"0");
}
CString FishEyeMode(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // A returned code is answered as it is, even when it is not 0; only an empty optional becomes
  // "-1".
  std::optional<int> code = dlg.SetFishEyeMode(args.Int("Channel"), args.Int("Mode"));
  return code ? ResultCode(*code) : NoAnswer();
}
CString WindowChannels(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  return Done(dlg.SetWindowChannels(ReadWindowChannels(args)));
}
CString TimelineDate(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // Unlike a seek, this passes the six parts on as plain integers, so nothing is narrowed before
  // the manager sees them.
  return Done(dlg.SetTimelineDate(DateParts(args.Value("date")), args.Int("chn")));
}
CString Select(CommandContext&, CPlayBackDlg& dlg, const CommandArgs& args) {
  // The low byte selects the pane, as in PlayTime: 256 means pane 0.
  return Done(dlg.SelectWindow(static_cast<int>(args.Number("Channel") & 0xFF)));
}

using K = ArgKind;
// Shared by the rows that take "chnArr" (start, stop, play mode and window channels), so they all
// declare it alike.
constexpr ArgSpec kManagerPanes = Lenient("chnArr", K::PaneList);
// The seek row picks these by index, so a new key in the middle would shift the ones after it.
constexpr ArgSpec kDate[] = {Lenient("Year", K::Int), Lenient("Month", K::Int),  Lenient("Day", K::Int),
                             Lenient("Hour", K::Int), Lenient("Minute", K::Int), Lenient("Second", K::Int)};

// A pane index that names no pane answers "-1"; a "SubType" without a row
// answers "0" (the table's row for 75).
const CommandEntry kManagerRows[] = {
    {75, 9, OnManager<Capture>, {Lenient("chArr", K::PaneList), Lenient("chnNameArr", K::Value)}},
    {75,
     10,
     OnManager<LocalRecord>,
     {Lenient("Record", K::Bool), Lenient("chArr", K::PaneList), Lenient("chnNameArr", K::Value),
      Lenient("devFlag", K::Value)}},
    {75, 17, OnManager<Sound>, {Lenient("bOpen", K::Bool)}},
    {75, 29, OnManager<ManagerZoomAll>, {}},
    {75, 71, OnManager<ManagerFullScreen>, {Lenient("FullScreen", K::Bool)}},
    {75,
     76,
     Start,
     {Lenient("ID", K::Int), kManagerPanes, Lenient("synchronous", K::Bool), Lenient("date", K::DateParts),
      Lenient("mode", K::Int), Lenient("rectype", K::Number), Lenient("PlayType", K::Int),
      Lenient("MDAttribute", K::Int)}},
    {75, 77, OnManager<Stop>, {kManagerPanes}},
    {75, 78, OnManager<ShowMode>, {Lenient("ShowMode", K::Value)}},
    {75, 80, OnManager<Ratio>, {Lenient("ID", K::Value), Lenient("RatioType", K::Number)}},
    {75, 81, OnManager<PlayMode>, {Lenient("modeArr", K::Value), kManagerPanes}},
    {75, 82, OnManager<ManagerTurnPage>, {Lenient("PageIndex", K::Int)}},
    {75, 83, OnManager<PlayTime>, {Lenient("Channel", K::Number)}},
    {75, 84, OnManager<Seek>, {kDate[0], kDate[1], kDate[2], kDate[3], kDate[4], kDate[5], Lenient("chn", K::Int)}},
    {75, 98, OnManager<Volume>, {Lenient("Volume", K::Int)}},
    {75, 102, OnManager<FullScreenToggle>, {Lenient("bFullscreen", K::Bool)}},
    {75, 111, OnManager<FishEyeMode>, {Lenient("Mode", K::Int), Lenient("Channel", K::Int)}},
    {75, 118, OnManager<WindowChannels>, {kManagerPanes}},
    {75, 119, OnManager<TimelineDate>, {Lenient("date", K::DateParts), Lenient("chn", K::Int)}},
    {75, 50000, OnManager<Select>, {Lenient("Channel", K::Number)}},
};

}  // namespace

// The span refers to the static table and copies nothing, so it stays valid as long as the program
// runs.
std::span<const CommandEntry> PlaybackManagerCommands() { return kManagerRows; }

// Does nothing once the manager is torn down. While there is a manager, ctx.target has to be set,
// because the event window handed to CreatePlayback is read from it.
void InitPlaybackLayout(CommandContext& ctx, const Json::Value& playback) {
  if (ctx.playbackDlg) ctx.playbackDlg->CreatePlayback(playback, ctx.target->EventWindow());
}

// A manager may exist without a window, and then there is nothing to show or hide, so the call is
// ignored and not remembered for later.
void ShowPlaybackView(CommandContext& ctx, bool show) {
  if (ctx.playbackDlg && ctx.playbackDlg->HasWindow()) ShowView(*ctx.playbackDlg, show);
}
