// The week codec of the schedule pages. A device keeps a week as 7 days of
// 48 half-hour slots, each slot a byte or a 32-bit word in which one bit
// switches one kind of event on. In JSON one kind's week is an array of 7
// day objects, each two unsigned numbers: prefix + "Lo" (slots 0 to 31) and
// prefix + "Hi" (slots 32 to 47 in its bits 0 to 15). One page writes its
// low half as "Low".
//
// As a field of a page table:
//
//   using namespace pf;
//   constexpr Field kFields[] = {
//       Week("Alarm1", 8, {.bit = 0, .write = SlotWrite::Reset}, "Alarm"),
//       Week("Alarm2", 8, {.bit = 1}, "Alarm"),
//   };
//
// Fields are written in table order, so a kind that resets the slot comes
// before the kinds that only add their bit.
#pragma once
#include <json/json.h>

#include <cstdint>

#include "common/Field.h"

namespace pf {

constexpr int kWeekDays = 7;
constexpr int kDaySlots = 48;

// What a write does with the rest of a slot.
enum class SlotWrite : uint8_t {
  Merge,  // only the kind's bit changes
  Reset,  // the whole slot is cleared first, then the kind's bit (or `fill`) set
};

struct WeekForm {
  uint8_t bit = 0;     // the kind's bit in the slot (0 to 31)
  uint8_t stride = 1;  // bytes per slot: 1 (slot bytes) or 4 (slot words)
  SlotWrite write = SlotWrite::Merge;
  bool lowSuffix = false;  // the low half is prefix + "Low", not prefix + "Lo"
  uint8_t fill = 0;        // Reset: the value of a set slot; 0 means just the kind's bit

  constexpr uint32_t Packed() const {
    return uint32_t{bit} | uint32_t{stride} << 8 | uint32_t{static_cast<uint8_t>(write)} << 16 |
           uint32_t{lowSuffix} << 20 | uint32_t{fill} << 24;
  }
  static constexpr WeekForm Unpack(intptr_t arg) {
    uint32_t v = static_cast<uint32_t>(arg);
    WeekForm f;
    f.bit = static_cast<uint8_t>(v & 0x1F);
    f.stride = static_cast<uint8_t>((v >> 8) & 0xFF);
    f.write = static_cast<SlotWrite>((v >> 16) & 0xF);
    f.lowSuffix = ((v >> 20) & 1) != 0;
    f.fill = static_cast<uint8_t>(v >> 24);
    return f;
  }
  constexpr uint32_t DayBytes() const { return uint32_t{stride} * kDaySlots; }
};

extern const FieldCodec kWeekCodec;

// One kind's week at `offset` under the JSON key `key`; the day objects' keys
// are made of `prefix` (the key itself when null).
constexpr Field Week(const char* key, uint32_t offset, WeekForm form, const char* prefix = nullptr) {
  return Custom(key, offset, form.DayBytes() * kWeekDays, kWeekCodec)
      .Arg(static_cast<intptr_t>(form.Packed()), prefix ? prefix : key);
}

// One day, for pages whose JSON has another shape.
// The 48-slot mask of the kind in the day at `day` (form.DayBytes() bytes).
uint64_t ReadDayMask(const uint8_t* day, const WeekForm& form);
// Writes the mask into the day as the form's write mode says.
void WriteDayMask(uint8_t* day, const WeekForm& form, uint64_t mask);
// {prefix + "Lo"|"Low": slots 0-31, prefix + "Hi": slots 32-47}.
Json::Value DayJson(const char* prefix, bool lowSuffix, uint64_t mask);
// The mask of a day object (null: every slot off). False for a value of a
// wrong kind: a day that is not an object, a half that is not a number.
bool DayFromJson(const Json::Value& day, const char* prefix, bool lowSuffix, uint64_t& mask);
// One half as the schedules take it: any number, cut toward zero, its low 32
// bits. Null reads as 0.
bool DayHalf(const Json::Value& v, uint32_t& out);
// The 64-bit day mask of the two halves; Hi's bits 16 to 31 fall outside the
// day's 48 slots.
constexpr uint64_t DayMask(uint32_t lo, uint32_t hi) {
  return (uint64_t{hi} << 32 | lo) & ((uint64_t{1} << kDaySlots) - 1);
}

}  // namespace pf
