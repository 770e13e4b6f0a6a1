// How the editors read the page's values. A value of the wrong kind reads
// as 0 and never ends the command.
#pragma once
#include <json/json.h>

#include <cstdint>

#include "common/JsonRead.h"
#include "platform/Text.h"
#include "platform/WinTypes.h"
#include "region/ParamVideo.h"

// An unsigned number; missing, negative or of another kind: 0.
inline std::uint32_t RegionUnsigned(const Json::Value& obj, const char* key) { return JsonUInt(obj, key, 0); }

// A rectangle (x, y, x + w, y + h) of unsigned members, kept in 32 bits as
// the editors' rectangles are.
inline RECT RegionRect(const Json::Value& obj, const char* x, const char* y, const char* w, const char* h) {
  const std::uint32_t l = RegionUnsigned(obj, x), t = RegionUnsigned(obj, y);
  return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(l + RegionUnsigned(obj, w)),
              static_cast<LONG>(t + RegionUnsigned(obj, h))};
}

// The rights of "SubType" 762 from "curCovert" and "curPreRight": none when
// either is missing or null. Elements 0 to 7 of an array are its words (an
// unsigned number, cut; else a 32-bit integer by its bits; else 0); a mask
// that is no array has all words 0.
std::optional<PreviewRights> ReadPreviewRights(const Json::Value& covert, const Json::Value& right);

// The answer of a region read: {"Code":0,"Data":value}.
CString RegionsAnswer(const Json::Value& value);
