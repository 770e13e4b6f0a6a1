// The address-range filter: a black list and a white list of 64 ranges each
// (16-byte start and end addresses, an address kind), their counts and three
// switches, in one 5136-byte buffer. Both lists always show and take 64
// entries, whatever the counts say; a write stores every field, an absent one
// as 0, and keeps the reserved bytes as read.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kRange[] = {
    U8("StartIPAddress", 0).Array(16).AsUInt(),
    U8("EndIPAddress", 16).Array(16).AsUInt(),
    U8("IPType", 32).AsUInt(),
};

constexpr Field kFields[] = {
    U8("EnableIPFilter", 4).AsUInt(),
    U8("ChooseIPFilter", 5).AsUInt(),
    U8("RestrictedType", 6).AsUInt(),
    U32("BlacklistCount", 8).AsUInt(),
    U32("WhitelistCount", 12).AsUInt(),
    Object("Blacklist", 16, kRange).Array(64, 40),
    Object("Whitelist", 2576, kRange).Array(64, 40),
};

constexpr PageLayout kLayout{.name = "IPFilterList",
                             .pageId = 863,
                             .paramType = 863,
                             .form = Form::Buffers,
                             .wholeSize = 5136,
                             .wholeFields = kFields};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
