// The custom stream protocols of a recorder's IP channels: a list of 284-byte
// records, one per protocol, each with its main and sub stream. A write
// changes the records read last, element i record i, and sends them all;
// every key is written, an absent one as 0 or an empty text. The 32-bit
// numbers are shown unsigned and taken back signed or unsigned.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U32("ProtocolMask", 4).AsBits32(),
    U8("EnableSubStream", 8),
    Text("ProtocolName", 12, 16),
    U32("MainPort", 28).AsBits32(),
    U8("MainType", 32),
    U8("MainTransmisson", 33),
    Text("MainSourcePath", 36, 120),
    U32("SubPort", 156).AsBits32(),
    U8("SubType", 160),
    U8("SubTransmisson", 161),
    Text("SubSourcePath", 164, 120),
};

constexpr PageLayout kLayout{.name = "ProManage",
                             .pageId = 589,
                             .paramType = 589,
                             .itemSize = 284,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
