// When the device sends e-mail, by event kind: per channel a week of slot
// bytes (one bit per kind), and one device-wide week for "Event" in the
// common block, shown with every channel and written from the first.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kDays = 8;
// Written in this order: "Motion" rebuilds each slot byte from nothing (so
// bit 7 ends clear), the others add their bit. Bit 5 shows under both
// "YUXAlarm2" and "Pir" and is written from "Pir".
constexpr Field kFields[] = {
    Week("Motion", kDays, {.bit = 0, .write = SlotWrite::Reset}),
    Week("Alarm", kDays, {.bit = 1}),
    Week("YUXEvent", kDays, {.bit = 2}, "Event"),
    Week("Intelli", kDays, {.bit = 3}),
    Week("YUXAlarm1", kDays, {.bit = 4}, "Alarm"),
    Week("YUXAlarm2", kDays, {.bit = 5}, "Alarm").ReadOnly(),
    Week("YUXAlarm3", kDays, {.bit = 6}, "Alarm"),
    Week("Pir", kDays, {.bit = 5}),
};
// Every slot byte of the device-wide week is 0 or 1.
constexpr Field kBlockFields[] = {
    Week("Event", 4, {.bit = 0, .write = SlotWrite::Reset}),
};

// A write without elements changes nothing: it sends the block as read, as
// it does the records.
constexpr PageLayout kLayout{.name = "EmailPlan",
                             .pageId = 578,
                             .paramType = 578,
                             .itemSize = 392,
                             .wholeSize = 1924,
                             .itemFields = kFields,
                             .wholeFields = kBlockFields,
                             .flags = kWholeInRecords | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
