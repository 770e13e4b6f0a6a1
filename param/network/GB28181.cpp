// Access to a video platform by GB/T 28181: one 4348-byte buffer with the
// SIP server, the device's code and one 64-byte code per channel (64). The
// size word goes back as the device gave it.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U32("server_port", 4).AsBits32(),
    Text("server_ip", 8, 32),
    Text("server_id", 40, 64),
    Text("device_id", 104, 64),
    Text("channel_nvr_id", 168, 64).Array(64),
    Text("pwd", 4264, 32).NoCut(),
    Text("alarm_id", 4296, 32),
    U8("enableflag", 4328),
    U8("transprotocol", 4329),
    U32("local_port", 4332).AsBits32(),
};

constexpr PageLayout kLayout{.name = "GB28181",
                             .pageId = 722,
                             .paramType = 722,
                             .form = Form::Buffers,
                             .wholeSize = 4348,
                             .wholeFields = kFields,
                             .flags = kSizeAsRead};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
