// The device's dynamic DNS account, one 304-byte buffer. The write sends the
// size word as the device gave it and leaves the flags, the P2P key and the
// extension word as read; the user address is written only when given.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    Text("HostName", 4, 36),
    Text("UserName", 40, 36),
    Text("UserPW", 76, 36).NoCut(),
    U32("DDNSUseFlag", 112).ReadOnly(),
    U8("ServerAddr", 116),
    U8("UseDDNS", 117),
    U8("c112UseLoginFlag", 119),
    Text("DDNSID", 120, 12),
    Text("P2pKeyID", 132, 36).ReadOnly(),
    U32("extendDDNS", 168).ReadOnly(),
    U8("IpType", 172).WhenPresent(),
    Text("UserUrl", 176, 128).WhenPresent(),
};

constexpr PageLayout kLayout{.name = "NetDNS",
                             .pageId = 512,
                             .paramType = 512,
                             .form = Form::Buffers,
                             .wholeSize = 304,
                             .wholeFields = kFields,
                             .flags = kSizeAsRead};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
