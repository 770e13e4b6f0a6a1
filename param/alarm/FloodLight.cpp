// Flood-light and siren deterrence of every channel: the light, the siren,
// the day and night motion sensitivities, what the device does on an alarm,
// the weekly deterrence schedule and the motion region in the two forms of
// the motion page. A page that is only its table.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"
#include "param/alarm/MotionFields.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kRowsAt = 13;
constexpr uint32_t kRegionAt = 400;

// A schedule write rebuilds each slot byte as 0 or 1.
constexpr Field kFields[] = {
    U8("BrightTime", 8),
    U8("FloodLightMode", 9),
    U8("FloodLightValue", 10),
    U8("FloodLightSwitch", 11),
    U8("StrobeFrequency", 12),
    U8("MbRow", kRowsAt).ReadOnly(),
    U8("MbCol", 14).ReadOnly(),
    U8("Sensitivity", 15),
    Week("Flood", 16, {.bit = 0, .write = SlotWrite::Reset}),
    motion::GridRegion<kRowsAt>(kRegionAt),
    motion::RectRegion<kRowsAt>(kRegionAt),
    lk::AlarmOutTime(600),
    lk::RecordDelayTime(601),
    U8("EmailLink", 602),
    U8("RecordSwitch", 603),
    lk::AlarmOut(604),
    U8("SensitivityExNight", 605),
    U8("loudAlarmLink", 606),
    U8("SirenSwitch", 607),
    U8("SirenValue", 608),
    U8("SirenTime", 609),
    U8("ColorImageCtrl", 611),
    U8("SirenType", 612).WhenPresent(),
    U8("PageBit", 613).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "FloodLight",
                             .pageId = 838,
                             .paramType = 838,
                             .itemSize = 624,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
