// The time line's commands ("MainType" 90): each "SubType" acts on the
// control's time line whether or not its window exists yet. The answer is
// "0" whatever the operation made of it; an index outside the time line's
// markers or colour slots gives no answer (the dispatcher's "-1") and
// changes nothing.
#include "common/JsonRead.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "session/EventTarget.h"
#include "video/Timeline.h"

namespace {

// "hours", "minutes" and "seconds" of a "date"; none when one is of the
// wrong kind.
std::optional<std::array<std::int64_t, 3>> ReadDate(const Json::Value& date) {
  std::array<std::int64_t, 3> parts{};
  const char* const keys[] = {"hours", "minutes", "seconds"};
  for (int i = 0; i < 3; ++i) {
    const Json::Value& v = JsonMember(date, keys[i]);
    if (v.isNull()) continue;
    auto n = JsonAsUInt32(v);
    if (!n) return std::nullopt;
    parts[i] = *n;
  }
  return parts;
}

// A time-line command: "0" when done (and once the time line is torn
// down), no answer when an index names no marker or colour slot.
template <bool (*Run)(CommandContext&, CTimeline&, const CommandArgs&)>
CString OnTimeline(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.timeline) return CString(u"0");
  return Run(ctx, *ctx.timeline, args) ? CString(u"0") : NoAnswer();
}

bool SelectChannel(CommandContext&, CTimeline& t, const CommandArgs& args) {
  t.SelectChannel(args.Bool("isSel"), args.Int("Channel"));
  return true;
}
bool Create(CommandContext& ctx, CTimeline& t, const CommandArgs& args) {
  t.CreateTimeline(args.Data(), ctx.target->EventWindow());
  return true;
}
bool RecordData(CommandContext&, CTimeline& t, const CommandArgs& args) {
  t.SetRecordData(ReadRecordSegments(args.Data()));
  return true;
}
bool CurrentTime(CommandContext&, CTimeline& t, const CommandArgs& args) {
  const Json::Value& date = args.Value("date");
  auto time = date.isNull() || date.isObject() ? ReadDate(date) : std::nullopt;
  return !time || t.SetCurrentTime((*time)[0], (*time)[1], (*time)[2], args.UInt("chn"));
}
bool ClearTime(CommandContext&, CTimeline& t, const CommandArgs& args) {
  t.ClearCurrentTime(args.UInt("chn"));
  return true;
}
bool Sync(CommandContext&, CTimeline& t, const CommandArgs& args) {
  t.SetSync(args.Bool("bSync"));
  return true;
}
bool Zoom(CommandContext&, CTimeline& t, const CommandArgs& args) { return t.Zoom(args.UInt("Zoom")); }
bool TypeColors(CommandContext&, CTimeline& t, const CommandArgs& args) {
  auto color = ReadTimelineColor(args.Value("color"));
  return !args.Given("type") || !color || t.SetTypeColors(args.Int("type"), *color);
}

using K = ArgKind;
using A = FixedAnswer;

// A value of the wrong kind answers "0" and changes nothing; a "SubType"
// without a row answers "0" (the table's row for 90).
const CommandEntry kTimelineRows[] = {
    {90, 72, OnTimeline<SelectChannel>, {Optional("isSel", K::Bool), Optional("Channel", K::LibIndex)}, A::Text(u"0")},
    // The layout record and the record segments by record type.
    {90,
     92,
     OnTimeline<Create>,
     {Lenient("wndBgColor", K::Rgb), Lenient("scaleColor", K::Rgb), Lenient("borderColor", K::Rgb),
      Lenient("rowNum", K::UInt), Lenient("DevType", K::UInt), Lenient("b24Hour", K::Bool), Lenient("chNum", K::UInt),
      Lenient("curtimecolor", K::Rgb), Lenient("blankRightWidth", K::UInt), Lenient("blankLeftWidth", K::UInt),
      Lenient("selColor", K::Rgb), Lenient("dataTypeArr", K::Array), Lenient("dataTypeColorArr", K::Array)}},
    {90,
     93,
     OnTimeline<RecordData>,
     {Lenient("1", K::Array), Lenient("2", K::Array), Lenient("4", K::Array), Lenient("8", K::Array)}},
    {90,
     94,
     OnTimeline<CurrentTime>,
     {Optional("date", K::Value), Optional("chn", K::UInt), Lenient("hours", K::UInt).In("date"),
      Lenient("minutes", K::UInt).In("date"), Lenient("seconds", K::UInt).In("date")},
     A::Text(u"0")},
    {90, 95, OnTimeline<ClearTime>, {Optional("chn", K::UInt)}, A::Text(u"0")},
    {90, 99, OnTimeline<Sync>, {Optional("bSync", K::Bool)}, A::Text(u"0")},
    {90, 100, OnTimeline<Zoom>, {Optional("Zoom", K::UInt)}, A::Text(u"0")},
    {90, 108, OnTimeline<TypeColors>, {Optional("type", K::Int), Optional("color", K::Rgb)}, A::Text(u"0")},
};

}  // namespace

std::span<const CommandEntry> TimelineCommands() { return kTimelineRows; }
