// The SNMP agent: one 296-byte block read through the block callback for
// every channel, with two SNMPv3 users of one layout. The size word goes
// back as delivered; the agent switch is written only when given.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kUser[] = {
    U8("Authentication", 0),
    I8("EncryptedType", 1),
    Text("Username", 8, 16),
    Text("AuthenticationPassword", 24, 16).NoCut(),
    Text("EncryptedPassword", 40, 16).NoCut(),
};

constexpr Field kFields[] = {
    U32("SnmpPort", 4).AsBits32(),   U32("Trapport", 8).AsBits32(),   U8("SnmpEnable", 12).WhenPresent(),
    U8("SnmpVersions", 81),          U8("Mac", 82).Array(6).AsUInt(), Text("readcommunity", 88, 16),
    Text("writecommunity", 104, 16), Text("TrapIPAddr", 120, 32),     Text("IpcIp", 152, 32),
    Object("UserR", 184, kUser),     Object("UserRW", 240, kUser),
};

constexpr PageLayout kLayout{.name = "SNMP",
                             .pageId = 825,
                             .paramType = 825,
                             .form = Form::Block,
                             .wholeSize = 296,
                             .wholeFields = kFields,
                             .flags = kSizeAsRead | kAllChannels};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
