// The device's HTTPS service: switch, certificate type and port, one 16-byte
// block. A defaults read gives the current values.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U32("HttpsType", 4).AsBits32(),
    U8("HttpsSwitch", 8),
    U32("HttpsPort", 12).AsBits32(),
};

constexpr PageLayout kLayout{.name = "SSL",
                             .pageId = 822,
                             .paramType = 822,
                             .form = Form::Block,
                             .wholeSize = 16,
                             .wholeFields = kFields,
                             .flags = kNoDefaults | kAllChannels};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
