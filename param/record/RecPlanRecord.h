// The schedule record of parameter type 520, kept by the record schedule
// pages and the intelligent-event schedule page alike. Each page changes
// only its own flags of it (see param/SharedRecordsPage.h).
#pragma once
#include <cstdint>

namespace recplan {

constexpr uint32_t kParamType = 520;
constexpr uint32_t kRecordSize = 2268;
// Seven days of 48 half-hour slots: a byte per slot (day d, slot s at
// kSlotBytesAt + 48 d + s) and a 32-bit word per slot (at kSlotWordsAt +
// 4 (48 d + s)), each bit a kind of event.
constexpr uint32_t kSlotBytesAt = 348;
constexpr uint32_t kSlotWordsAt = 732;

}  // namespace recplan
