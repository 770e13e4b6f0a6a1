// The weekly snapshot schedule of five kinds per channel. A write rebuilds
// every slot byte from the five kinds: bits 4 to 6 belong to none of them
// and end clear.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kDays = 8;
// "Normal" clears the slot byte first; the others add their bit.
constexpr Field kFields[] = {
    U8("PageBit", 392).ReadOnly(),     Week("Normal", kDays, {.bit = 0, .write = SlotWrite::Reset}),
    Week("Motion", kDays, {.bit = 1}), Week("Intelligent", kDays, {.bit = 3}),
    Week("Alarm", kDays, {.bit = 2}),  Week("Pir", kDays, {.bit = 7}),
};

constexpr PageLayout kLayout{.name = "CaptureJh",
                             .pageId = 599,
                             .paramType = 599,
                             .itemSize = 396,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
