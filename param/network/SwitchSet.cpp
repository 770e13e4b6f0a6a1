// The address of the device's built-in switch network, read through the
// whole-block callback (no factory defaults; "no_right" when refused). The
// transmission modes are shown only; the size word goes back as read.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U8("IPAddr", 4).Array(4).AsUInt(),   U8("NetMask", 8).Array(4).AsUInt(),
    U8("GateWay", 12).Array(4).AsUInt(), U8("TransmissionMode", 16).Array(16).ReadOnly(),
    U8("SwitchMode", 32).AsUInt(),
};

constexpr PageLayout kLayout{.name = "SwitchSet",
                             .pageId = 713,
                             .paramType = 713,
                             .form = Form::Block,
                             .wholeSize = 48,
                             .wholeFields = kFields,
                             .flags = kNoDefaults | kAllChannels | kSizeAsRead};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
