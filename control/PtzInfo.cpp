#include "control/PtzInfo.h"

#include <algorithm>

#include "common/JsonRead.h"
#include "control/CommandArgs.h"
#include "sdk/LeBytes.h"

namespace {

// The PtzTypes whose direction speed the library takes as the page sends it;
// the others take tenfold.
bool SpeedTakenAsSent(std::uint32_t ptzType) { return ptzType >= 101 && ptzType <= 104; }

void PutU32(PtzInfo& r, std::size_t offset, std::uint32_t v) { le::PutU32(r.data(), r.size(), offset, v); }
void PutU8(PtzInfo& r, std::size_t offset, std::uint32_t v) {
  le::PutU8(r.data(), r.size(), offset, static_cast<std::uint8_t>(v));
}

void WriteCruise(PtzInfo& r, const CommandArgs& args) {
  PutU32(r, 4, args.UInt("CruiseIndex"));
  // The record holds 32 presets; a larger count is cut to what fits, and
  // the count byte says how many were written so the device never reads
  // beyond them. A negative count writes none.
  int count = std::clamp(args.Int("PpCount"), 0, kPtzMaxCruisePresets);
  PutU8(r, 8, static_cast<std::uint32_t>(count));
  PutU8(r, 9, static_cast<std::uint32_t>(args.Int("PauseSecs")));
  PutU8(r, 10, args.UInt("Speed"));
  const Json::Value& pps = args.Value("Pps");
  for (int i = 0; i < count; ++i) {
    std::uint32_t preset = 0;
    if (pps.isArray() && static_cast<Json::ArrayIndex>(i) < pps.size())
      preset = JsonAsUInt32Floor(pps[static_cast<Json::ArrayIndex>(i)]).value_or(0);
    PutU8(r, kPtzPresetEntries + static_cast<std::size_t>(i), preset);
  }
}

}  // namespace

PtzInfo BuildPtzInfo(const CommandArgs& args, bool speedAsSent, KxHandle login) {
  PtzInfo r{};
  const std::uint32_t ptzType = args.UInt("PtzType");
  le::PutI32(r.data(), r.size(), kPtzChannel, args.Int("Channel"));
  PutU32(r, kPtzType, ptzType);
  switch (args.SubType()) {
    case 0: {  // direction
      std::uint32_t speed = args.UInt("Speed");
      if (!speedAsSent && !SpeedTakenAsSent(ptzType)) speed *= 10u;
      PutU32(r, 4, args.UInt("Flag"));
      PutU32(r, 8, speed);
      break;
    }
    case 1:
      PutU32(r, 4, args.UInt("Flag"));
      PutU32(r, 8, args.UInt("No"));
      if (args.Given("Time")) PutU32(r, 12, args.UInt("Time"));
      if (args.Given("LineSpeed")) PutU32(r, 16, args.UInt("LineSpeed"));
      break;
    case 2:
      PutU32(r, 4, args.UInt("Index"));
      PutU32(r, 8, args.UInt("Time"));
      break;
    case 3:  // preset
      le::PutI32(r.data(), r.size(), 4, args.Int("PresetNum"));
      break;
    case 4:  // cruise
      WriteCruise(r, args);
      break;
    case 5:
      PutU32(r, 4, args.UInt("CruiseIndex"));
      break;
    case 7:  // area
      PutU32(r, 4, args.UInt("x"));
      PutU32(r, 8, args.UInt("y"));
      PutU32(r, 12, args.UInt("w"));
      PutU32(r, 16, args.UInt("h"));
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
