// The generic management platform: one 88-byte buffer with the platform's
// PUID, address, port and protocol. A defaults read shows the current
// values; a write sets the size word again.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    Text("PlatPuid", 4, 36), Text("PlatAddr", 40, 36), U32("PlatPort", 76).AsBits32(),
    U8("PlatSelect", 80),    U8("PlatEnable", 81),     U8("PlatProtocol", 82),
};

constexpr PageLayout kLayout{.name = "PlatformSet",
                             .pageId = 529,
                             .paramType = 529,
                             .form = Form::Buffers,
                             .wholeSize = 88,
                             .wholeFields = kFields,
                             .flags = kNoDefaults};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
