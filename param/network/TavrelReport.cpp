// Two report servers: one 160-byte buffer. The report type mask is the
// device's and goes back as read; a defaults read shows the current values.
// The report switch reads as a signed byte and takes back any 32-bit value,
// so that what a read shows can be saved again.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    Text("ReportIpAddr1", 4, 64),     Text("ReportIpAddr2", 68, 64),         U32("Port1", 132).AsUInt(),
    U32("Port2", 136).AsUInt(),       U32("ReportTypeMask", 140).ReadOnly(), U32("ReportType", 144).AsUInt(),
    U8("ReportPeriod", 148).AsUInt(), I8("EnableReport", 149).AsBits32(),
};

constexpr PageLayout kLayout{.name = "TavrelReport",
                             .pageId = 810,
                             .paramType = 810,
                             .form = Form::Buffers,
                             .wholeSize = 160,
                             .wholeFields = kFields,
                             .flags = kNoDefaults};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
