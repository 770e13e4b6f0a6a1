// How the editors read the page's values. A value of the wrong kind reads
// as 0 and never ends the command.
#pragma once
#include <json/json.h>

#include <algorithm>
#include <cstdint>

#include "common/JsonRead.h"
#include "platform/Text.h"
#include "platform/WinTypes.h"
#include "region/ParamVideo.h"

// An unsigned number; missing, negative or of another kind: 0.
inline std::uint32_t RegionUnsigned(const Json::Value& obj, const char* key) { return JsonUInt(obj, key, 0); }

// The largest coordinate or size on the reference picture the editors keep.
// No picture comes near it, and below it the sum or difference of two, and
// a move by a sizing handle, stay within int.
constexpr std::int32_t kMostRegionCoordinate = 1 << 24;

// A coordinate or size: an unsigned number cut to kMostRegionCoordinate.
inline std::int32_t RegionCoordinate(const Json::Value& obj, const char* key) {
  return static_cast<std::int32_t>(
      std::min<std::uint32_t>(RegionUnsigned(obj, key), static_cast<std::uint32_t>(kMostRegionCoordinate)));
}

// A rectangle (x, y, x + w, y + h) of coordinates.
inline RECT RegionRect(const Json::Value& obj, const char* x, const char* y, const char* w, const char* h) {
  const LONG l = RegionCoordinate(obj, x), t = RegionCoordinate(obj, y);
  return RECT{l, t, l + RegionCoordinate(obj, w), t + RegionCoordinate(obj, h)};
}

// The rights of "SubType" 762 from "curCovert" and "curPreRight": none when
// either is missing or null. Elements 0 to 7 of an array are its words (an
// unsigned number, cut; else a 32-bit integer by its bits; else 0); a mask
// that is no array has all words 0.
std::optional<PreviewRights> ReadPreviewRights(const Json::Value& covert, const Json::Value& right);

// The answer of a region read: {"Code":0,"Data":value}.
CString RegionsAnswer(const Json::Value& value);
