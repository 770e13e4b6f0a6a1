// The device's VPN client, one 392-byte block read through the whole-block
// callback; a read the device refuses answers "no_right". Every key is
// written: an absent one stores 0 or clears its text.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U8("VpnSwitch", 4),           U8("VpnTlsKeySwitch", 5),
    U8("VpnNetDev", 6),           U8("VpnProtocol", 7),
    U32("VpnPort", 8).AsBits32(), Text("VpnServerIP", 16, 32),
    Text("VpnUserName", 48, 32),  Text("VpnPassword", 80, 32).NoCut(),
    Text("VpnCipher", 112, 16),   Text("VpnAddOptions", 128, 256),
    U8("VpnCompLzo", 384),
};

constexpr PageLayout kLayout{.name = "NetVPN",
                             .pageId = 872,
                             .paramType = 872,
                             .form = Form::Block,
                             .wholeSize = 392,
                             .wholeFields = kFields,
                             .flags = kNoDefaults | kAllChannels};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
