// Meter reading of every channel: the meter's rectangle, the dial's angles
// and value scale, and the switch. A page that is only its table.
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kFields[] = {
    I32("left", 8),        I32("top", 12),   I32("width", 16),      I32("height", 20), I32("begangle", 24),
    I32("anglescale", 28), I32("initv", 32), I32("valuescale", 36), I8("Enable", 40),
};

// The web page may send any value, the switch above all, as true or false.
constexpr PageLayout kLayout{.name = "TypeMeterRecognition",
                             .pageId = 724,
                             .paramType = 724,
                             .itemSize = 48,
                             .itemFields = kFields,
                             .flags = kBooleansAsNumbers | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
