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

}  // namespace

CString OnCmdTimeline(CommandContext& ctx, const CommandArgs& args) {
  CTimeline* timeline = ctx.timeline;
  if (!timeline) return CString(u"0");  // torn down
  bool done = true;
  switch (args.SubType()) {
    case 72:
      timeline->SelectChannel(args.Bool("isSel"), args.Int("Channel"));
      break;
    case 92:
      timeline->CreateTimeline(args.Data(), ctx.target->EventWindow());
      break;
    case 93:
      timeline->SetRecordData(args.Data());
      break;
    case 94: {
      const Json::Value& date = args.Value("date");
      auto time = date.isNull() || date.isObject() ? ReadDate(date) : std::nullopt;
      if (!time) break;
      done = timeline->SetCurrentTime((*time)[0], (*time)[1], (*time)[2], args.UInt("chn"));
      break;
    }
    case 95:
      timeline->ClearCurrentTime(args.UInt("chn"));
      break;
    case 99:
      timeline->SetSync(args.Bool("bSync"));
      break;
    case 100:
      done = timeline->Zoom(args.UInt("Zoom"));
      break;
    case 108: {
      auto color = ReadTimelineColor(args.Value("color"));
      if (!args.Given("type") || !color) break;
      done = timeline->SetTypeColors(args.Int("type"), *color);
      break;
    }
    default:
      break;
  }
  return done ? CString(u"0") : NoAnswer();
}
