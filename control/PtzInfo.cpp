#include "control/PtzInfo.h"

#include <algorithm>

#include "common/Json.h"
#include "sdk/LeBytes.h"

namespace {

// The PtzTypes whose direction speed the library takes as the page sends it;
// the others take tenfold.
bool SpeedTakenAsSent(std::uint32_t ptzType) { return ptzType >= 101 && ptzType <= 104; }

void PutU32(PtzInfo& r, std::size_t offset, std::uint32_t v) { le::PutU32(r.data(), r.size(), offset, v); }
void PutU8(PtzInfo& r, std::size_t offset, std::uint32_t v) {
  le::PutU8(r.data(), r.size(), offset, static_cast<std::uint8_t>(v));
}

void WriteCruise(PtzInfo& r, const Json::Value& data) {
  PutU32(r, 4, JsonUInt(data, "CruiseIndex"));
  // The record holds 32 presets; a larger count is cut to what fits, and
  // the count byte says how many were written so the device never reads
  // beyond them. A negative count writes none.
  int count = std::clamp(JsonInt(data, "PpCount"), 0, kPtzMaxCruisePresets);
  PutU8(r, 8, static_cast<std::uint32_t>(count));
  PutU8(r, 9, static_cast<std::uint32_t>(JsonInt(data, "PauseSecs")));
  PutU8(r, 10, JsonUInt(data, "Speed"));
  const Json::Value& pps = data.isObject() ? data["Pps"] : Json::Value::nullSingleton();
  for (int i = 0; i < count; ++i) {
    std::uint32_t preset = 0;
    if (pps.isArray() && static_cast<Json::ArrayIndex>(i) < pps.size()) {
      Json::Value one(Json::objectValue);
      one["v"] = pps[static_cast<Json::ArrayIndex>(i)];
      preset = JsonUInt(one, "v");
    }
    PutU8(r, kPtzPresetEntries + static_cast<std::size_t>(i), preset);
  }
}

}  // namespace

PtzInfo BuildPtzInfo(int subType, const Json::Value& data, bool speedAsSent, KxHandle login) {
  PtzInfo r{};
  const std::uint32_t ptzType = JsonUInt(data, "PtzType");
  le::PutI32(r.data(), r.size(), kPtzChannel, JsonInt(data, "Channel"));
  PutU32(r, kPtzType, ptzType);
  switch (subType) {
    case 0: {  // direction
      std::uint32_t speed = JsonUInt(data, "Speed");
      if (!speedAsSent && !SpeedTakenAsSent(ptzType)) speed *= 10u;
      PutU32(r, 4, JsonUInt(data, "Flag"));
      PutU32(r, 8, speed);
      break;
    }
    case 1:
      PutU32(r, 4, JsonUInt(data, "Flag"));
      PutU32(r, 8, JsonUInt(data, "No"));
      if (JsonHas(data, "Time")) PutU32(r, 12, JsonUInt(data, "Time"));
      if (JsonHas(data, "LineSpeed")) PutU32(r, 16, JsonUInt(data, "LineSpeed"));
      break;
    case 2:
      PutU32(r, 4, JsonUInt(data, "Index"));
      PutU32(r, 8, JsonUInt(data, "Time"));
      break;
    case 3:  // preset
      le::PutI32(r.data(), r.size(), 4, JsonInt(data, "PresetNum"));
      break;
    case 4:  // cruise
      WriteCruise(r, data);
      break;
    case 5:
      PutU32(r, 4, JsonUInt(data, "CruiseIndex"));
      break;
    case 7:  // area
      PutU32(r, 4, JsonUInt(data, "x"));
      PutU32(r, 8, JsonUInt(data, "y"));
      PutU32(r, 12, JsonUInt(data, "w"));
      PutU32(r, 16, JsonUInt(data, "h"));
      break;
    default:  // 6, above 7, negative: the library needs only the PtzType
      break;
  }
  PutU32(r, kPtzLogin, static_cast<std::uint32_t>(login));
  return r;
}

std::int32_t PtzInfoChannel(const PtzInfo& info) { return le::I32(info.data(), info.size(), kPtzChannel); }
std::uint32_t PtzInfoType(const PtzInfo& info) { return le::U32(info.data(), info.size(), kPtzType); }
KxHandle PtzInfoLogin(const PtzInfo& info) {
  return static_cast<KxHandle>(le::U32(info.data(), info.size(), kPtzLogin));
}
std::int32_t PtzInfoPresetNum(const PtzInfo& info) { return le::I32(info.data(), info.size(), kPtzValues); }
