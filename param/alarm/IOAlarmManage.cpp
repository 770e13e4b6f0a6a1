// Names and dispatch flags of the device's sixteen I/O alarm sensors, one
// fixed buffer answered as one object. A defaults read gives the current
// values. A page that is only its table.
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

// "DispatchedFlag" is shown unsigned and takes any number, keeping its low
// 32 bits, so that every flag word shown can be written back.
constexpr Field kFields[] = {
    U32("DispatchedFlag", 4).AsDouble(),
    U8("ChangeDispatched", 16).Array(16),
    Text("SensorName", 32, 64).Array(16, 64),
};

constexpr PageLayout kLayout{.name = "IOAlarmManage",
                             .pageId = 818,
                             .paramType = 818,
                             .form = Form::Buffers,
                             .wholeSize = 1056,
                             .wholeFields = kFields,
                             .flags = kNoDefaults};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
