/*
 * Moves the page's settings from JSON into OsdSettings through a table of keys, and the positions
 * back into JSON. Loads add up: a key that is absent or cannot be converted leaves what an earlier
 * load stored, except for two switches that are first turned on again. The table's order matters,
 * because a later key may write over a field that an earlier one has set.
 */
#include "region/OsdSettings.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "common/JsonRead.h"
#include "common/TextConv.h"

namespace {

// Numbers are unsigned; one beyond the int range is of no use as a position or
// a mode and is refused with the wrong kinds.
void Number(const Json::Value& v, int& out) {
  // When the value is refused, out keeps what it held, so callers that need a default must set it
  // first.
  if (auto n = JsonAsIntIn(v, 0, INT_MAX)) out = static_cast<int>(*n);
}
void Switch(const Json::Value& v, bool& out) {
  if (auto b = JsonAsBool(v)) out = *b;
}
void Text(const Json::Value& v, std::u16string& out) {
  if (auto t = JsonAsTextForm(v)) out = Utf8ToWide(*t);
}
// A missing element or member reads as null: an empty text.
std::u16string TextOrEmpty(const Json::Value& v) { return JsonAsWString(v); }

// Gives null instead of reaching past a short array. The null is static because a reference to it
// is returned. The index must not be negative.
const Json::Value& At(const Json::Value& array, int i) {
  static const Json::Value kNull;
  return array.isArray() && i < static_cast<int>(array.size()) ? array[i] : kNull;
}

// The caller keeps first + count within kOsdRows: 0 + 11 and 11 + 9 fill exactly the 20 rows. A
// short array empties the rest of its range, while a value that is no array changes nothing.
void Rows(const Json::Value& v, OsdSettings& s, int first, int count) {
  if (!v.isArray()) return;
  for (int i = 0; i < count; ++i) s.rows[first + i] = TextOrEmpty(At(v, i));
}

COLORREF ColorOf(const Json::Value& rgb) {
  // Only the low eight bits count, so 256 becomes 0. A part that is missing or cannot be converted
  // is 0 as well.
  auto part = [&](int i) { return static_cast<int>(JsonAsUInt32(At(rgb, i)).value_or(0) & 0xFF); };
  return RGB(part(0), part(1), part(2));
}

void NameList(const Json::Value& data, const Json::Value& list, OsdSettings& s) {
  if (!list.isArray()) return;
  s.nameListLoaded = true;
  // The count comes from the stated length, not from the array: 12 is cut to 10, and a missing
  // length gives 0 even if elements were sent. It cannot turn negative, as Number refuses that.
  int count = 0;
  Number(JsonMember(data, "osd_nameArrLen"), count);
  s.entryCount = std::min(count, kOsdNameEntries);
  for (int i = 0; i < s.entryCount; ++i) {
    const Json::Value& e = At(list, i);
    const Json::Value& pos = JsonMember(e, "pos");
    OsdNameEntry& entry = s.entries[i];
    entry.shown = JsonAsBool(JsonMember(e, "show")).value_or(false);
    entry.text = TextOrEmpty(JsonMember(e, "text"));
    // Number leaves its target alone when a member is absent; without this reset the entry would
    // keep its position from an earlier list.
    entry.pos = {};
    Number(JsonMember(pos, "x"), entry.pos.x);
    Number(JsonMember(pos, "y"), entry.pos.y);
  }
}

using Take = std::function<void(const Json::Value& v, const Json::Value& data, OsdSettings& s)>;
// A taker also gets the whole data, since two of the keys depend on a neighbouring one.
struct Key {
  const char* name;
  Take take;
};

// The keys as the page sends them, misspellings included, in reading order.
const Key kKeys[] = {
    {"ChnName", [](auto& v, auto&, auto& s) { Text(v, s.chnName); }},
    {"NewChName",
     [](auto& v, auto& data, auto& s) {
       // This entry must stay behind ChnName, whose value it replaces when both are sent.
       if (JsonAsInt32(JsonMember(data, "NewNameFlag")) == 165) Text(v, s.chnName);
     }},
    {"ChnNamePos_X", [](auto& v, auto&, auto& s) { Number(v, s.chnNamePos.x); }},
    {"ChnNamePos_Y", [](auto& v, auto&, auto& s) { Number(v, s.chnNamePos.y); }},
    {"DateTimePos_X", [](auto& v, auto&, auto& s) { Number(v, s.dateTimePos.x); }},
    {"DateTimePos_Y", [](auto& v, auto&, auto& s) { Number(v, s.dateTimePos.y); }},
    {"ShowName", [](auto& v, auto&, auto& s) { Switch(v, s.showName); }},
    {"ShowTime", [](auto& v, auto&, auto& s) { Switch(v, s.showTime); }},
    {"DateMode", [](auto& v, auto&, auto& s) { Number(v, s.dateMode); }},
    {"TimeMode", [](auto& v, auto&, auto& s) { Number(v, s.timeMode); }},
    {"TimeStr",
     [](auto& v, auto&, auto& s) {
       if (!v.isArray()) return;
       for (int i = 0; i < 2; ++i) s.timeStr[i] = TextOrEmpty(At(v, i));
     }},
    {"ChnName2Enable", [](auto& v, auto&, auto& s) { Switch(v, s.chnName2Enable); }},
    {"ChnNamePosX2", [](auto& v, auto&, auto& s) { Number(v, s.chnName2Pos.x); }},
    {"ChnNamePosY2", [](auto& v, auto&, auto& s) { Number(v, s.chnName2Pos.y); }},
    {"ShowChnNameFlag2", [](auto& v, auto&, auto& s) { Switch(v, s.showChnName2); }},
    {"ChnName2", [](auto& v, auto&, auto& s) { Text(v, s.chnName2); }},
    {"DorpDown", [](auto& v, auto&, auto& s) { Switch(v, s.dropDown); }},
    {"Overlap", [](auto& v, auto&, auto& s) { Switch(v, s.overlap); }},
    {"ShowMulitRowOsdFlag", [](auto& v, auto&, auto& s) { Switch(v, s.showMultiRow); }},
    {"MulitRowOsdPosX", [](auto& v, auto&, auto& s) { Number(v, s.multiRowPos.x); }},
    {"MulitRowOsdPosY", [](auto& v, auto&, auto& s) { Number(v, s.multiRowPos.y); }},
    {"MulitRowOsdContent", [](auto& v, auto&, auto& s) { Rows(v, s, 0, 11); }},
    {"MulitRowOsdContent2", [](auto& v, auto&, auto& s) { Rows(v, s, 11, 9); }},
    {"TypeAlignment", [](auto& v, auto&, auto& s) { Number(v, s.alignment); }},
    {"ColorArr",
     [](auto& v, auto&, auto& s) {
       // An array replaces all four colours; those it lacks become black instead of keeping their
       // old value.
       if (!v.isArray()) return;
       for (int i = 0; i < 4; ++i) s.colors[i] = ColorOf(At(v, i));
     }},
    {"MulitRowNum", [](auto& v, auto&, auto& s) { Number(v, s.rowCount); }},
    {"WaterMark", [](auto& v, auto&, auto& s) { Switch(v, s.showWatermark); }},
    {"WaterMaskPosX", [](auto& v, auto&, auto& s) { Number(v, s.watermarkPos.x); }},
    {"WaterMaskPosY", [](auto& v, auto&, auto& s) { Number(v, s.watermarkPos.y); }},
    {"watermarkString", [](auto& v, auto&, auto& s) { Text(v, s.watermark); }},
    {"osd_nameArr", [](auto& v, auto& data, auto& s) { NameList(data, v, s); }},
    {"osd_nameArrSel", [](auto& v, auto&, auto& s) { Number(v, s.selectedEntry); }},
};

}  // namespace

// The row count is stored as sent, so it is bounded here, before it is used as an index limit: 50
// gives 20.
int OsdSettings::RowsDrawn() const { return std::clamp(rowCount, 0, kOsdRows); }

const OsdNameEntry* OsdSettings::Selected() const {
  // The selection and the list can arrive in different loads, so the index is checked at each use
  // and not when stored.
  return selectedEntry >= 0 && selectedEntry < entryCount ? &entries[selectedEntry] : nullptr;
}

void LoadOsdSettings(const Json::Value& data, OsdSettings& s) {
  // These two come back on when the page leaves them out.
  s.showName = true;
  s.showTime = true;
  // Walking the table and not the data makes the order of the keys in the JSON irrelevant.
  for (const Key& key : kKeys)
    if (JsonHas(data, key.name)) key.take(JsonMember(data, key.name), data, s);
}

Json::Value OsdPositionsJson(const OsdSettings& s) {
  Json::Value out(Json::objectValue);
  auto put = [&](const char* x, const char* y, const OsdPos& p) {
    out[x] = p.x;
    out[y] = p.y;
  };
  put("ChnNamePos_X", "ChnNamePos_Y", s.chnNamePos);
  put("DateTimePos_X", "DateTimePos_Y", s.dateTimePos);
  put("ChnNamePosX2", "ChnNamePosY2", s.chnName2Pos);
  put("MulitRowOsdPosX", "MulitRowOsdPosY", s.multiRowPos);
  put("WaterMaskPosX", "WaterMaskPosY", s.watermarkPos);
  if (s.nameListLoaded) {
    // Created as an array so that a loaded but empty list is answered as an empty array and not as
    // null.
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < s.entryCount; ++i) {
      Json::Value pos;
      pos["x"] = s.entries[i].pos.x;
      pos["y"] = s.entries[i].pos.y;
      list[i]["pos"] = pos;
    }
    out["osd_nameArr"] = list;
  }
  return out;
}
