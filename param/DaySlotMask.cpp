/*
 * Moves one kind's week between device slots and JSON, with a 64-bit day mask in between that
 * holds slot s at bit s. Showing runs ReadDayMask and then DayJson for each day; writing runs
 * DayFromJson and then WriteDayMask. The codec takes its form from the field's packed argument and
 * its key prefix from the field's name, while the day functions take both directly.
 */
#include "param/DaySlotMask.h"

#include <string>

#include "sdk/LeBytes.h"

namespace pf {
namespace {

uint32_t ReadSlot(const uint8_t* day, const WeekForm& form, int s) {
  size_t size = form.DayBytes();
  size_t off = size_t{form.stride} * static_cast<size_t>(s);
  return form.stride == 4 ? le::U32(day, size, off) : le::U8(day, size, off);
}

void WriteSlot(uint8_t* day, const WeekForm& form, int s, uint32_t v) {
  size_t size = form.DayBytes();
  size_t off = size_t{form.stride} * static_cast<size_t>(s);
  if (form.stride == 4) le::PutU32(day, size, off, v);
  else le::PutU8(day, size, off, static_cast<uint8_t>(v));
}

const char* LowSuffix(bool low) { return low ? "Low" : "Lo"; }

// A missing key answers the shared null value, so a half left out reads as 0 in DayHalf.
const Json::Value& Member(const Json::Value& obj, const std::string& key) {
  const Json::Value* found = obj.find(key.data(), key.data() + key.size());
  return found ? *found : Json::Value::nullSingleton();
}

Json::Value ShowWeek(const Field& f, const uint8_t* at, const FieldCtx&) {
  WeekForm form = WeekForm::Unpack(f.arg);
  Json::Value week(Json::arrayValue);
  for (int d = 0; d < kWeekDays; ++d)
    week.append(DayJson(f.name, form.lowSuffix, ReadDayMask(at + size_t{form.DayBytes()} * d, form)));
  return week;
}

// A missing week or day clears the kind's slots; days past the seventh are
// not the record's.
bool TakeWeek(const Field& f, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  if (!v.isNull() && !v.isArray()) return false;
  WeekForm form = WeekForm::Unpack(f.arg);
  for (int d = 0; d < kWeekDays; ++d) {
    auto index = static_cast<Json::ArrayIndex>(d);
    const Json::Value& day = v.isArray() && index < v.size() ? v[index] : Json::Value::nullSingleton();
    uint64_t mask = 0;
    // The days before a bad one are already written, so after false the record may hold part of
    // the new week.
    if (!DayFromJson(day, f.name, form.lowSuffix, mask)) return false;
    WriteDayMask(at + size_t{form.DayBytes()} * d, form, mask);
  }
  return true;
}

}  // namespace

const FieldCodec kWeekCodec{&ShowWeek, &TakeWeek};

uint64_t ReadDayMask(const uint8_t* day, const WeekForm& form) {
  uint64_t mask = 0;
  // Slots 0 and 47 on give 0x800000000001; the 1 must be 64 bits wide for shifts past 31.
  for (int s = 0; s < kDaySlots; ++s)
    if ((ReadSlot(day, form, s) >> form.bit) & 1u) mask |= uint64_t{1} << s;
  return mask;
}

void WriteDayMask(uint8_t* day, const WeekForm& form, uint64_t mask) {
  uint32_t bit = 1u << form.bit;
  for (int s = 0; s < kDaySlots; ++s) {
    bool on = (mask >> s) & 1u;
    uint32_t slot = ReadSlot(day, form, s);
    // Reset drops the other kinds' bits and Merge keeps them: with bit 1 and no fill, a slot of
    // 0xA5 switched on becomes 0x02 under Reset and 0xA7 under Merge.
    if (form.write == SlotWrite::Reset) slot = on ? (form.fill ? form.fill : bit) : 0;
    else slot = on ? (slot | bit) : (slot & ~bit);
    WriteSlot(day, form, s, slot);
  }
}

Json::Value DayJson(const char* prefix, bool lowSuffix, uint64_t mask) {
  Json::Value day(Json::objectValue);
  day[std::string(prefix) + LowSuffix(lowSuffix)] = static_cast<Json::UInt>(mask & 0xFFFFFFFFu);
  // Slots 32 to 47 move down to bits 0 to 15, so slot 47 alone shows as 32768.
  day[std::string(prefix) + "Hi"] = static_cast<Json::UInt>(mask >> 32);
  return day;
}

bool DayFromJson(const Json::Value& day, const char* prefix, bool lowSuffix, uint64_t& mask) {
  // Cleared first, so a null or refused day leaves 0 and not the caller's old mask.
  mask = 0;
  if (day.isNull()) return true;
  if (!day.isObject()) return false;
  uint32_t lo = 0, hi = 0;
  if (!DayHalf(Member(day, std::string(prefix) + LowSuffix(lowSuffix)), lo) ||
      !DayHalf(Member(day, std::string(prefix) + "Hi"), hi))
    return false;
  mask = DayMask(lo, hi);
  return true;
}

bool DayHalf(const Json::Value& v, uint32_t& out) {
  int64_t cut = 0;
  if (!TakeTruncated(v, cut)) return false;
  // Going through unsigned keeps the low 32 bits: -1 becomes 0xFFFFFFFF, every slot of the half,
  // and 4294967297 becomes 1.
  out = static_cast<uint32_t>(static_cast<uint64_t>(cut));
  return true;
}

}  // namespace pf
