// The device's RTSP server: one 88-byte buffer, shared with the basic
// network page (which writes the RTSP ports and the external port at 84).
// A write reads the buffer again first and changes only this page's keys,
// so that neither page sends back what the other saved since.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U32("RtspPort", 4).AsBits32(),
    U32("enAuthMode", 8).AsBits32(),
    U32("RtspEnable", 12).AsBits32(),
    Text("RtspUserName", 16, 32),
    Text("RtspPassword", 48, 32).NoCut(),
    U8("Checkflag", 80),
    U8("anonymousLogin", 81),
    U8("IpEyeEnable", 82),
};

constexpr PageLayout kLayout{.name = "RTSP",
                             .pageId = 548,
                             .paramType = 548,
                             .form = Form::Buffers,
                             .wholeSize = 88,
                             .wholeFields = kFields,
                             .flags = kReadBeforeWrite};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
