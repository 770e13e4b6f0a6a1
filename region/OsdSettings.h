// What the on-screen-display editor is given by the page: the texts, switches,
// formats, colours and positions of the device's display items, as one
// channel's settings arrive in "Data" of the region load. The editor changes
// only the positions; the answer carries only them.
#pragma once
#include <json/json.h>

#include <array>
#include <string>

#include "platform/Gdi.h"

struct OsdPos {
  int x = 0, y = 0;
  bool operator==(const OsdPos&) const = default;
};

// One entry of the name list ("osd_nameArr").
struct OsdNameEntry {
  std::u16string text;
  bool shown = false;
  OsdPos pos;
};

constexpr int kOsdRows = 20;
constexpr int kOsdNameEntries = 10;

struct OsdSettings {
  std::u16string chnName = u"CH";
  OsdPos chnNamePos;
  OsdPos dateTimePos;
  bool showName = true;
  bool showTime = true;
  int dateMode = 0;
  int timeMode = 0;
  std::array<std::u16string, 2> timeStr;  // before noon, from noon on
  bool chnName2Enable = false;
  OsdPos chnName2Pos;
  bool showChnName2 = false;
  std::u16string chnName2 = u"CH";
  bool dropDown = true;
  bool overlap = true;
  bool showMultiRow = false;
  OsdPos multiRowPos;
  std::array<std::u16string, kOsdRows> rows;
  int alignment = 0;  // 1 right, 2 centred, else left
  int rowCount = kOsdRows;
  bool showWatermark = false;
  OsdPos watermarkPos;
  std::u16string watermark;
  // 0 date and time, 1 channel name and name entries, 2 second name, 3 rows.
  std::array<COLORREF, 4> colors{RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)};
  bool nameListLoaded = false;
  std::array<OsdNameEntry, kOsdNameEntries> entries;
  int entryCount = 0;
  int selectedEntry = 0;

  // Rows drawn: the row count within 0 to 20.
  int RowsDrawn() const;
  // The selected entry when it lies within the entries in use, else null.
  const OsdNameEntry* Selected() const;
};

// Takes the keys of "Data" that are present and not null, in the page's order.
// A value of a kind the key cannot take counts as absent.
void LoadOsdSettings(const Json::Value& data, OsdSettings& s);
// The positions as the page reads them back: ten numbers and, once a name
// list was loaded, "osd_nameArr" with each entry's "pos".
Json::Value OsdPositionsJson(const OsdSettings& s);
