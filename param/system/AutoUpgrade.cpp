// Whether the device upgrades its firmware by itself and asks first; the
// model and version are shown beside the switches.
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kFields[] = {
    U8("AutoUpgradeEnable", 4),
    U8("AutoUpgradePrompt", 5),
    Text("DeviceType", 16, 36).ReadOnly(),
    Text("SoftwareVer", 52, 36).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "AutoUpgrade",
                             .pageId = 556,
                             .paramType = 556,
                             .form = Form::Buffers,
                             .wholeSize = 88,
                             .wholeFields = kFields};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
