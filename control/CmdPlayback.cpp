// "MainType" 75: the playback view's commands. The command table routes
// each SubType here; today the record search (13, 14) and the download
// queue (87, 88, 153), which the control owns until the playback manager
// does. Every other SubType answers "0".
#include "common/JsonRead.h"
#include "common/TextConv.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Globals.h"
#include "control/Results.h"
#include "control/TimeArgs.h"
#include "control/UserConfig.h"
#include "video/DownloadQueue.h"
#include "video/RecordSearch.h"

namespace {

// The key names are parameters because the commands spell them differently ("Year" in a search,
// "year" in the search-by-time state). No range is checked here and the casts keep only the low
// bits, so a month of 257 would become 1; the day search calls PossibleTime before it gets here.
RecordTime TimeOf(const Json::Value& v, const char* y, const char* mo, const char* d, const char* h, const char* mi,
                  const char* s) {
  return RecordTime{static_cast<uint16_t>(JsonInt(v, y)),
                    static_cast<uint8_t>(JsonInt(v, mo)),
                    static_cast<uint8_t>(JsonInt(v, d)),
                    static_cast<uint8_t>(JsonInt(v, h)),
                    static_cast<uint8_t>(JsonInt(v, mi)),
                    static_cast<uint8_t>(JsonInt(v, s)),
                    0};
}

// "chnArr" as device channels, one per pane at most; nullopt when it is no
// array, too long, or holds something that is not a channel number.
std::optional<std::vector<int>> DayChannels(const Json::Value& list, int panes) {
  std::vector<int> channels;
  // An absent list is no error: it yields an empty vector, which the caller can tell from the
  // nullopt of a refused list.
  if (list.isNull()) return channels;
  // The clamp matters because the size is unsigned: a negative pane count would otherwise convert
  // to a huge limit and let a list of any length through.
  if (!list.isArray() || list.size() > static_cast<Json::ArrayIndex>(std::max(panes, 0))) return std::nullopt;
  for (const Json::Value& v : list) {
    std::optional<int64_t> c = JsonAsIntIn(v, 0, 255);
    // One bad element refuses the whole list: 256 is out of range, and 1.5 or a text is not
    // integral.
    if (!c || !v.isIntegral()) return std::nullopt;
    channels.push_back(static_cast<int>(*c));
  }
  return channels;
}

}  // namespace

CString OnCmdRecordByMonth(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.recordSearch) return ResultCode(3);
  const Json::Value& time = args.Value("RecordTime");
  const Json::Value& begin = JsonMember(time, "Begin");
  const Json::Value& end = JsonMember(time, "End");
  // A month no calendar has finds nothing: refused as a search that cannot run.
  if (!PossibleTime(begin, {"Year", "Month"}) || !PossibleTime(end, {"Year", "Month", "Day"})) return ResultCode(3);
  MonthSearch ask;
  ask.deviceId = args.Int("ID");
  ask.recordType = args.Number("RecordType");
  ask.streamType = args.Int("StreamType");
  ask.mdAttribute = args.Int("MDAttribute");
  // "Begin" names only a month, so the search starts on its day 1; the day of "End" comes from the
  // page.
  ask.begin = RecordTime{
      static_cast<uint16_t>(JsonInt(begin, "Year")), static_cast<uint8_t>(JsonInt(begin, "Month")), 1, 0, 0, 0, 0};
  ask.end = RecordTime{static_cast<uint16_t>(JsonInt(end, "Year")),
                       static_cast<uint8_t>(JsonInt(end, "Month")),
                       static_cast<uint8_t>(JsonInt(end, "Day")),
                       0,
                       0,
                       0,
                       0};
  return ResultCode(ctx.recordSearch->QueryRecordByMonth(ask));
}

CString OnCmdRecordByDay(CommandContext& ctx, const CommandArgs& args) {
  // The playback state is needed as well as the search: it gives the pane limit for the channel
  // list and receives the stream type.
  if (!ctx.recordSearch || !ctx.playback) return NoAnswer();
  std::optional<std::vector<int>> channels = DayChannels(args.Value("chnArr"), ctx.playback->nPaneCount);
  if (!channels) return NoAnswer();
  const Json::Value& t = args.Value("RecordTime");
  // The null entries hold the places of year, month and day, so that "Hour1", "Minute1" and
  // "Second1" are checked as hour, minute and second.
  if (!PossibleTime(t, kFullTimeKeys) || !PossibleTime(t, {nullptr, nullptr, nullptr, "Hour1", "Minute1", "Second1"}))
    return NoAnswer();
  DaySearch ask;
  ask.deviceId = args.Int("ID");
  ask.mode = args.Int("RecMode");
  ask.recordType = args.Number("RecordType");
  ask.mdAttribute = args.Int("MDAttribute");
  // Stored only after every refusal above, so a refused command leaves the stream type as it was.
  if (args.Taken("pbStreamType")) ctx.playback->nStreamType = args.Int("pbStreamType");
  ask.begin = TimeOf(t, "Year", "Month", "Day", "Hour", "Minute", "Second");
  ask.end = ask.begin;
  // The end time is taken whole or not at all. With only "Hour1" given, a search from 08:30:00
  // still runs to 23:59:59 of the same date.
  const bool endGiven = JsonHas(t, "Hour1") && JsonHas(t, "Minute1") && JsonHas(t, "Second1");
  ask.end.Hour = static_cast<uint8_t>(endGiven ? JsonInt(t, "Hour1") : 23);
  ask.end.Minute = static_cast<uint8_t>(endGiven ? JsonInt(t, "Minute1") : 59);
  ask.end.Second = static_cast<uint8_t>(endGiven ? JsonInt(t, "Second1") : 59);
  ask.channels = std::move(*channels);
  ctx.recordSearch->QueryRecordByDay(ask);
  // Code 0 says that the search was handed over; its outcome is not part of this answer.
  return ResultCode(0);
}

CString OnCmdStartDownload(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.downloads) return CString(u"0");
  DownloadCommand cmd;
  cmd.deviceId = args.Int("ID");
  cmd.password = args.Text("downPsw");
  cmd.chnName = args.Text("chnName");
  cmd.devFlag = args.Given("devFlag");
  const Json::Value& list = args.Value("startArr");
  // A null list is passed as nullptr. Otherwise the pointer refers to the command's own arguments
  // and not to a copy.
  cmd.startArr = list.isNull() ? nullptr : &list;
  ctx.downloads->StartDownload(cmd);
  return CString(u"0");
}

CString OnCmdStopDownload(CommandContext& ctx, const CommandArgs&) {
  if (ctx.downloads) ctx.downloads->StopDownload();
  return CString(u"0");
}

// Each field changes only when its key is given, so a page can send one setting and keep the
// others.
CString OnCmdSearchByTime(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.playback) return CString(u"0");
  PlaybackState& s = *ctx.playback;
  // Accepts a JSON boolean or a number: true and 2 both switch it on, while 0 or a value that is
  // neither switches it off.
  if (args.Given("bpbSearchByTime"))
    s.bSearchByTime = JsonAsBool(args.Value("bpbSearchByTime"))
                          .value_or(JsonAsInt32Bits(args.Value("bpbSearchByTime")).value_or(0) != 0);
  if (args.Given("bpbSearchBeginTime"))
    s.tmSearchBegin = TimeOf(args.Value("bpbSearchBeginTime"), "year", "month", "day", "hour", "minute", "second");
  if (args.Given("bpbSearchEndTime"))
    s.tmSearchEnd = TimeOf(args.Value("bpbSearchEndTime"), "year", "month", "day", "hour", "minute", "second");
  if (args.Given("maxSingleFileSize")) s.nMaxSingleFileSize = args.Int("maxSingleFileSize");
  return CString(u"0");
}

// Reads the globals anew on each call, so a changed setting shows in the next result and not in
// one already taken. The folder is converted to the ANSI code page.
DownloadSettings CurrentDownloadSettings() {
  DownloadSettings s;
  s.edition = g_strClientName.str();
  s.recFileType = Settings().nRecFileType;
  s.downFolder = WideToAnsi(Settings().strDownPath.str());
  return s;
}
