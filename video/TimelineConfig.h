// The time line's look as the page configures it ("SubType" 92), the record
// segments it shows ("SubType" 93), and the bars those segments make: one
// colour per record type, one row per channel.
#pragma once
#include <json/json.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "video/TimelineMath.h"

struct TimelineConfig {
  COLORREF background = RGB(255, 255, 255);  // "wndBgColor"
  COLORREF scale = 0;                        // "scaleColor": ticks, labels, row lines
  COLORREF border = 0;                       // "borderColor"
  COLORREF selection = 0;                    // "selColor"
  COLORREF hover = 0x33FFFF;                 // "curtimecolor"
  int devType = 0;                           // "DevType"
  int chNum = 4;                             // "chNum": markers and channel labels
  bool b24Hour = false;                      // "b24Hour"
  // "dataTypeArr" and "dataTypeColorArr": the record types to draw, in
  // drawing order, and the colour of the type at the same index. A type the
  // page gave as no unsigned number keeps its place as kNoType and matches
  // nothing.
  static constexpr std::int64_t kNoType = INT64_MIN;
  std::vector<std::int64_t> types;
  std::vector<COLORREF> typeColors;
};

// A colour object {"r","g","b"}: integer components masked to 8 bits, a
// missing one reads 0; none when the value is no object.
std::optional<COLORREF> ReadTimelineColor(const Json::Value& value);

// Reads the keys present (and not null) into the look and the view's blanks
// and row count; a key of the wrong kind counts as missing, and a row count
// of 0 or past the int range is refused. "chNum" counts only with "DevType" 6
// in the edition "TORVA", and only as 8 or 16.
void LoadTimelineConfig(const Json::Value& data, bool torvaEdition, TimelineConfig& config, timeline::View& view);

// One segment of the record data; times are seconds of the day.
struct RecordSegment {
  std::uint32_t type = 0;    // the record type the page keyed it by
  std::int64_t row = 0;      // "chn"
  std::int64_t channel = 0;  // "Chn"
  std::int64_t begin = 0;
  std::int64_t end = 0;
  bool operator==(const RecordSegment&) const = default;
};
// The segments by record type, each type's in the page's order.
using RecordSegments = std::vector<RecordSegment>;
// The record data of "SubType" 93: an object keyed by record types written
// in decimal, each an array of segments. A key that no listed type can be
// written as (not plain decimal, or past 32 bits) and a value that is no
// array give no segments; missing or wrong-kind members read 0.
RecordSegments ReadRecordSegments(const Json::Value& data);

struct RecordBar {
  RECT rect;
  COLORREF color;
};
// The bars to paint, in drawing order: each listed type with a colour, each
// of its segments cut to the drawing area. In single-row mode only the
// selected channel's segments, all on the one row.
std::vector<RecordBar> RecordBars(const timeline::View& view, const TimelineConfig& config,
                                  const RecordSegments& segments, bool singleRow, int selected);
