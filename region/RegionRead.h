// How the grid, mask and rectangle editors read the page's values. A value
// of the wrong kind reads as 0 and never ends the command.
#pragma once
#include <json/json.h>

#include <cstdint>

#include "common/JsonRead.h"
#include "platform/Text.h"
#include "platform/WinTypes.h"

// An unsigned number; missing, negative or of another kind: 0.
inline std::uint32_t RegionUnsigned(const Json::Value& obj, const char* key) { return JsonUInt(obj, key, 0); }

// A rectangle (x, y, x + w, y + h) of unsigned members, kept in 32 bits as
// the editors' rectangles are.
inline RECT RegionRect(const Json::Value& obj, const char* x, const char* y, const char* w, const char* h) {
  const std::uint32_t l = RegionUnsigned(obj, x), t = RegionUnsigned(obj, y);
  return RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(l + RegionUnsigned(obj, w)),
              static_cast<LONG>(t + RegionUnsigned(obj, h))};
}

// The answer of a region read: {"Code":0,"Data":value}.
CString RegionsAnswer(const Json::Value& value);
