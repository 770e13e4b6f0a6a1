// The weekly FTP upload schedules of five event kinds per channel, one bit
// of each half-hour slot byte per kind; a write changes only the kinds'
// bits. A page that is only its table.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kDays = 8;
constexpr Field kFields[] = {
    U8("PageBit", 392).ReadOnly(),    Week("Normal", kDays, {.bit = 0}), Week("Motion", kDays, {.bit = 1}),
    Week("Alarm", kDays, {.bit = 2}), Week("Pir", kDays, {.bit = 3}),    Week("Intelligent", kDays, {.bit = 4}),
};

constexpr PageLayout kLayout{.name = "FtpPlan",
                             .pageId = 866,
                             .paramType = 866,
                             .itemSize = 456,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
