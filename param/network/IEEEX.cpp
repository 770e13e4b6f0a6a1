// IEEE 802.1X port authentication: switch, EAPOL version, identity and
// password in one 104-byte block read through the whole-block callback (no
// factory defaults; "no_right" when refused).
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U8("Ieee8021xSwitch", 4),
    U32("EapolVersion", 36).AsBits32(),
    Text("EapId", 40, 32),
    Text("Password", 72, 32).NoCut(),
};

constexpr PageLayout kLayout{.name = "IEEEX",
                             .pageId = 819,
                             .paramType = 819,
                             .form = Form::Block,
                             .wholeSize = 104,
                             .wholeFields = kFields,
                             .flags = kNoDefaults | kAllChannels};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
