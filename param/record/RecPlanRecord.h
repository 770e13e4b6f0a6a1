// The schedule record of parameter type 520, which three pages share: the
// record schedule (RecPlan), the camera record schedule (RecPlanIPC) and the
// intelligent-event schedule (IntelligentPlan). Each page owns some bits of
// the slot bytes and slot words and writes only those; every page that
// writes these records sets kReadBeforeWrite, so its write changes the
// device's records as they are at that moment and never sends back another
// page's flags as it last saw them.
#pragma once
#include <cstdint>

#include "param/DaySlotMask.h"

namespace recplan {

constexpr uint32_t kParamType = 520;
constexpr uint32_t kRecordSize = 2268;
// Day d, slot s: the byte at kSlotBytesAt + 48 d + s, the word at
// kSlotWordsAt + 4 (48 d + s).
constexpr uint32_t kSlotBytesAt = 348;
constexpr uint32_t kSlotWordsAt = 732;

// A kind's flag in the slot bytes or slot words, changed alone on a write.
constexpr pf::WeekForm ByteBit(uint8_t bit) { return {.bit = bit, .stride = 1}; }
constexpr pf::WeekForm WordBit(uint8_t bit) { return {.bit = bit, .stride = 4}; }

}  // namespace recplan
