// The e-platform account: one 2400-byte block read through the block
// callback for every channel. Its first four bytes are the device's and go
// back as delivered; the platform address shows as four {"item"} objects and
// the remote port as a signed 16-bit number.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kItem[] = {U8("item", 0)};

constexpr Field kFields[] = {
    Text("device_name", 4, 128),
    Text("passwd", 164, 64).NoCut(),
    Text("device_id", 228, 32),
    Text("channel_id", 260, 2048),
    Items("platform_ip", 2308, kItem, 4),
    Text("platform_id", 2324, 32),
    Text("scenes_id", 2356, 32),
    I32("sip_port", 2388),
    I32("rtsp_port", 2392),
    U8("expire", 2396),
    I16("remotePort", 2398),
};

constexpr PageLayout kLayout{.name = "EPlatform",
                             .pageId = 709,
                             .paramType = 709,
                             .form = Form::Block,
                             .wholeSize = 2400,
                             .wholeFields = kFields,
                             .flags = kSizeAsRead | kAllChannels};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
