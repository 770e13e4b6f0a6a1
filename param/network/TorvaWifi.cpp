// The Wi-Fi channel and region of the device, with its module version shown
// only; one 56-byte buffer, factory defaults available.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U32("channel", 4).AsBits32(),
    U8("region", 16),
    Text("wifiVersion", 17, 39).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "TorvaWifi",
                             .pageId = 717,
                             .paramType = 717,
                             .form = Form::Buffers,
                             .wholeSize = 56,
                             .wholeFields = kFields};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
