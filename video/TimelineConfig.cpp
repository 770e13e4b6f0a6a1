/*
 * Reads the page's JSON into the time line's settings and record segments, and turns segments into
 * coloured rectangles. A setting that is missing or unreadable leaves the value already in config
 * or view, so defaults survive. Record types and their colours are two lists paired by position,
 * and RecordBars relies on that pairing to colour each segment.
 */
#include "video/TimelineConfig.h"

#include <climits>

#include "common/JsonRead.h"

namespace {

int Component(const Json::Value& color, const char* key) {
  // A missing component counts as 0, and only the low byte is kept, so 300 becomes 44.
  return JsonAsInt32Bits(JsonMember(color, key)).value_or(0) & 0xFF;
}

void ReadColorKey(const Json::Value& data, const char* key, COLORREF& out) {
  if (auto c = ReadTimelineColor(JsonMember(data, key))) out = *c;
}

std::optional<std::uint32_t> ReadUnsigned(const Json::Value& data, const char* key) {
  return JsonAsUInt32(JsonMember(data, key));
}

std::int64_t SecondsOf(const Json::Value& time) {
  // Widened to 64 bits before multiplying, so a huge hour cannot overflow. Values are not limited
  // to a day: hour 25 gives 90000.
  return std::int64_t{JsonUInt(time, "Hour")} * 3600 + std::int64_t{JsonUInt(time, "Minute")} * 60 +
         JsonUInt(time, "Second");
}

// The record type a key of the record data names: its digits as the type
// is written in decimal, without leading zeros; none for any other key.
std::optional<std::uint32_t> RecordTypeOfKey(const std::string& key) {
  // Ten digits are the most a 32-bit number needs, and they cannot overflow the 64-bit sum. "0" is
  // accepted and "07" is not; "4294967296" passes here and is refused by the range check after the
  // loop.
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
  std::uint64_t type = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    type = type * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (type > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(type);
}

}  // namespace

std::optional<COLORREF> ReadTimelineColor(const Json::Value& value) {
  if (!value.isObject()) return std::nullopt;
  return RGB(Component(value, "r"), Component(value, "g"), Component(value, "b"));
}

void LoadTimelineConfig(const Json::Value& data, bool torvaEdition, TimelineConfig& config, timeline::View& view) {
  ReadColorKey(data, "wndBgColor", config.background);
  ReadColorKey(data, "scaleColor", config.scale);
  ReadColorKey(data, "borderColor", config.border);
  // No rows would divide the height by zero.
  if (auto rows = ReadUnsigned(data, "rowNum"); rows && *rows > 0 && *rows <= INT_MAX)
    view.rowCount = static_cast<int>(*rows);
  // Must be read before chNum, which is accepted only when the device type is 6.
  if (auto type = ReadUnsigned(data, "DevType")) config.devType = static_cast<int>(*type);
  if (auto b24 = JsonAsBool(JsonMember(data, "b24Hour"))) config.b24Hour = *b24;
  if (auto ch = ReadUnsigned(data, "chNum"); ch && config.devType == 6 && torvaEdition && (*ch == 8 || *ch == 16))
    config.chNum = static_cast<int>(*ch);
  ReadColorKey(data, "curtimecolor", config.hover);
  if (auto right = ReadUnsigned(data, "blankRightWidth")) view.blankRight = *right;
  if (auto left = ReadUnsigned(data, "blankLeftWidth")) view.blankLeft = *left;
  ReadColorKey(data, "selColor", config.selection);
  // Entries are appended, and an unreadable one still takes a slot, as kNoType here or as black
  // among the colours. Dropping it would shift later types onto the wrong colours.
  const Json::Value& types = JsonMember(data, "dataTypeArr");
  if (types.isArray())
    for (const Json::Value& t : types)
      config.types.push_back(JsonAsUInt32(t) ? std::int64_t{*JsonAsUInt32(t)} : TimelineConfig::kNoType);
  const Json::Value& colors = JsonMember(data, "dataTypeColorArr");
  if (colors.isArray())
    for (const Json::Value& c : colors) config.typeColors.push_back(ReadTimelineColor(c).value_or(RGB(0, 0, 0)));
}

RecordSegments ReadRecordSegments(const Json::Value& data) {
  RecordSegments segments;
  if (!data.isObject()) return segments;
  for (const std::string& key : data.getMemberNames()) {
    const Json::Value& list = data[key];
    const std::optional<std::uint32_t> type = RecordTypeOfKey(key);
    // A bad key or a value that is no array is skipped alone; the other types still load.
    if (!type || !list.isArray()) continue;
    // JSON keys are case-sensitive: "chn" and "Chn" are separate values and fill separate fields.
    for (const Json::Value& s : list)
      segments.push_back({*type, JsonUInt(s, "chn"), JsonUInt(s, "Chn"), SecondsOf(JsonMember(s, "Begin")),
                          SecondsOf(JsonMember(s, "End"))});
  }
  return segments;
}

std::vector<RecordBar> RecordBars(const timeline::View& view, const TimelineConfig& config,
                                  const RecordSegments& segments, bool singleRow, int selected) {
  std::vector<RecordBar> bars;
  if (!timeline::Drawable(view)) return bars;
  // Stops at the shorter list, so a type without a colour gets no bars. The bars come out grouped
  // in the order of the types, not by time.
  for (std::size_t i = 0; i < config.types.size() && i < config.typeColors.size(); ++i) {
    if (config.types[i] < 0) continue;
    for (const RecordSegment& s : segments) {
      if (s.type != config.types[i] || (singleRow && s.channel != selected)) continue;
      auto span = timeline::BarSpan(view, static_cast<double>(s.begin), static_cast<double>(s.end));
      if (!span) continue;
      // In single-row mode only the selected channel's segments get this far, and they all go to
      // row 0.
      const std::int64_t row = singleRow ? 0 : s.row;
      // The bottom is the next row's top, computed the same way, so rounding leaves no gap between
      // rows.
      const RECT r{span->left, timeline::Px(timeline::RowTop(view, row)), span->right,
                   timeline::Px(timeline::RowTop(view, row + 1))};
      bars.push_back({r, config.typeColors[i]});
    }
  }
  return bars;
}
