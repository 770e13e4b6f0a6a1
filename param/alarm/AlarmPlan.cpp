// The weekly schedules of up to eight alarm kinds per channel, one bit of
// each half-hour slot byte per kind.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kDays = 8;
// "Alarm1" rebuilds each slot byte from nothing; the others add their bit.
constexpr Field kFields[] = {
    Week("Alarm1", kDays, {.bit = 0, .write = SlotWrite::Reset}, "Alarm"),
    Week("Alarm2", kDays, {.bit = 1}, "Alarm"),
    Week("Alarm3", kDays, {.bit = 2}, "Alarm"),
    Week("Alarm4", kDays, {.bit = 3}, "Alarm"),
    Week("Alarm5", kDays, {.bit = 4}, "Alarm"),
    Week("Alarm6", kDays, {.bit = 5}, "Alarm"),
    Week("Alarm7", kDays, {.bit = 6}, "Alarm"),
    Week("Alarm8", kDays, {.bit = 7}, "Alarm"),
};

constexpr PageLayout kLayout{.name = "AlarmPlan",
                             .pageId = 716,
                             .paramType = 716,
                             .itemSize = 392,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
