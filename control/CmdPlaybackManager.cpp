// "MainType" 75: the commands the playback manager serves itself (start,
// stop, speeds, time, seek, layout, selection, sound, full screen, zoom,
// fisheye, pane channels and titles). A pane index that names no pane gives
// no answer (the dispatcher's "-1") and changes nothing.
#include "common/JsonRead.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "control/TimeArgs.h"
#include "session/EventTarget.h"
#include "video/BasicVideoDlg.h"
#include "video/PlayBackDlg.h"
#include "video/RecordSearch.h"
#include "video/ViewPlace.h"

namespace {

CString Answered(const std::optional<Json::Value>& answer) { return answer ? AnswerJson(*answer) : NoAnswer(); }

CString Done(bool done, const char16_t* text = u"0") { return done ? CString(text) : NoAnswer(); }

// "Year" ... "Second" of an object, each 0 when missing.
std::array<int, 6> DateParts(const Json::Value& v) {
  return {JsonInt(v, "Year"), JsonInt(v, "Month"),  JsonInt(v, "Day"),
          JsonInt(v, "Hour"), JsonInt(v, "Minute"), JsonInt(v, "Second")};
}

RecordTime RecordTimeOfParts(const std::array<int, 6>& p) {
  return RecordTime{static_cast<uint16_t>(p[0]),
                    static_cast<uint8_t>(p[1]),
                    static_cast<uint8_t>(p[2]),
                    static_cast<uint8_t>(p[3]),
                    static_cast<uint8_t>(p[4]),
                    static_cast<uint8_t>(p[5]),
                    0};
}

CString StartPlayback(CommandContext& ctx, CPlayBackDlg& dlg, const CommandArgs& args) {
  if (dlg.PaneCount() == 0) return ResultCode(2);
  if (!args.Given("ID") || !args.Given("chnArr")) return ResultCode(1);
  if (!PossibleTime(args.Value("date"), kFullTimeKeys)) return ResultCode(1);
  const Json::Value& list = args.Value("chnArr");
  if (!list.isArray()) return NoAnswer();
  PlaybackStart start;
  start.deviceId = args.Int("ID");
  for (const Json::Value& v : list) {
    std::optional<std::int64_t> k = JsonAsIntIn(v, 0, dlg.PaneCount() - 1LL);
    if (!k) return NoAnswer();
    start.panes.push_back(static_cast<int>(*k));
  }
  start.synchronous = args.Bool("synchronous");
  start.begin = RecordTimeOfParts(DateParts(args.Value("date")));
  start.mode = args.Int("mode");
  start.recType = args.Number("rectype");
  start.playType = args.Int("PlayType");
  start.mdAttribute = args.Int("MDAttribute");
  const std::vector<int> channels = ctx.recordSearch ? ctx.recordSearch->PaneChannels() : std::vector<int>{};
  return Answered(dlg.StartPlayback(start, channels));
}

CString PlayTime(CPlayBackDlg& dlg, const CommandArgs& args) {
  const int pane = static_cast<int>(args.Number("Channel") & 0xFF);
  int code = 3, h = 0, m = 0, s = 0;
  if (!dlg.GetPlayTime(pane, code, h, m, s)) return NoAnswer();
  if (code != 0) return ResultCode(code);
  Json::Value data(Json::objectValue);
  data["chn"] = pane;
  data["date"]["hours"] = h;
  data["date"]["minutes"] = m;
  data["date"]["seconds"] = s;
  return ResultJson(0, data);
}

}  // namespace

CString OnCmdPlaybackManager(CommandContext& ctx, const CommandArgs& args) {
  CPlayBackDlg* dlg = ctx.playbackDlg;
  if (!dlg) return args.SubType() == 76 ? ResultCode(2) : CString(u"0");  // torn down
  switch (args.SubType()) {
    case 9:
      if (!args.Given("chArr")) return ResultCode(1);
      return Answered(dlg->CapturePictures(args.Value("chArr"), args.Value("chnNameArr")));
    case 10:
      if (!args.Given("Record") || !args.Given("chArr")) return ResultCode(1);
      return Answered(dlg->SetLocalRecord(args.Bool("Record"), args.Value("chArr"), args.Value("chnNameArr"),
                                          args.Given("devFlag")));
    case 17:
      dlg->SetSound(args.Bool("bOpen"));
      return ResultCode(0);
    case 29:
      dlg->ToggleDigitalZoomAll();
      return CString(u"0");
    case 71:
      dlg->SetFullScreen(args.Bool("FullScreen"));
      return CString(u"0");
    case 76:
      return StartPlayback(ctx, *dlg, args);
    case 77:
      return Answered(dlg->StopPlayback(args.Value("chnArr")));
    case 78: {
      if (!dlg->HasWindow()) return ResultCode(2);
      if (!args.Given("ShowMode")) return ResultCode(1);
      // A "ShowMode" that is no split mode keeps the current one, answered
      // as done: this command refuses only an absent one.
      dlg->SetShowMode(JsonAsInt64(args.Value("ShowMode")).value_or(-1));
      return ResultCode(0);
    }
    case 80:
      if (!args.Given("ID") || !args.Given("RatioType")) return ResultCode(1);
      dlg->SetRatioType(static_cast<int>(args.Number("RatioType") & 0xFF));
      return ResultCode(0);
    case 81:
      return Done(dlg->SetPlayMode(args.Value("modeArr"), args.Value("chnArr")));
    case 82:
      dlg->TurnPage(args.Int("PageIndex"));
      return CString(u"0");
    case 83:
      return PlayTime(*dlg, args);
    case 84:
      return Done(dlg->SeekPlayback(RecordTimeOfParts(DateParts(args.Data())), args.Int("chn")));
    case 98:
      dlg->SetVolume(args.Int("Volume"));
      return CString(u"0");
    case 102:
      dlg->EnableFullScreenToggle(args.Bool("bFullscreen"));
      return CString(u"0");
    case 111: {
      std::optional<int> code = dlg->SetFishEyeMode(args.Int("Channel"), args.Int("Mode"));
      return code ? ResultCode(*code) : NoAnswer();
    }
    case 118:
      return Done(dlg->SetWindowChannels(args.Value("chnArr")));
    case 119:
      return Done(dlg->SetTimelineDate(DateParts(args.Value("date")), args.Int("chn")));
    case 50000:
      return Done(dlg->SelectWindow(static_cast<int>(args.Number("Channel") & 0xFF)));
    default:
      return CString(u"0");
  }
}

void InitPlaybackLayout(CommandContext& ctx, const Json::Value& playback) {
  if (ctx.playbackDlg) ctx.playbackDlg->CreatePlayback(playback, ctx.target->EventWindow());
}

void ShowPlaybackView(CommandContext& ctx, bool show) {
  if (ctx.playbackDlg && ctx.playbackDlg->HasWindow()) ShowView(*ctx.playbackDlg, show);
}
