// The weekly smart-recording schedule per channel: a slot is on when bit 0
// of its byte is; a write stores an on slot as 0x3F (the device's six smart
// flags) and an off slot as 0.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kFields[] = {
    Week("Smart", 8, {.bit = 0, .write = SlotWrite::Reset, .fill = 0x3F}),
};

constexpr PageLayout kLayout{.name = "RecPlanSmart",
                             .pageId = 585,
                             .paramType = 585,
                             .itemSize = 392,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
