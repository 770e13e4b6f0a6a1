// Scheduled PTZ tasks of every channel: eight tasks, each a week of half-hour
// slots, sharing one 32-bit word per slot (bit k for task k), then the
// recovery time and the cruise switch. Task 0 comes first and clears the
// slot word, so a write leaves bits 8 to 31 of every slot 0.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kSlots = 8;

constexpr Field Task(const char* key, uint8_t bit) {
  return Week(key, kSlots, {.bit = bit, .stride = 4, .write = bit == 0 ? SlotWrite::Reset : SlotWrite::Merge}, "PTZ");
}

constexpr Field kFields[] = {
    Task("PTZ0", 0),          Task("PTZ1", 1), Task("PTZ2", 2),
    Task("PTZ3", 3),          Task("PTZ4", 4), Task("PTZ5", 5),
    Task("PTZ6", 6),          Task("PTZ7", 7), U32("Recovertime", 1544).AsBits32(),
    U8("CruiseSwhich", 1548),
};

constexpr PageLayout kLayout{.name = "PtzSchedule",
                             .pageId = 868,
                             .paramType = 868,
                             .itemSize = 1560,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
