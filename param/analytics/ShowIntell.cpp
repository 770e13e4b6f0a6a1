// Which analytics functions the device shows, and whether cloud and FTP
// uploads are in use, per channel. Read only: always the current values,
// and a write is answered done without reaching the device.
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kFields[] = {
    U32("FunSwitchDisplay", 8).ReadOnly(),   U32("RecordDisplay", 12).ReadOnly(), U32("EmailDisplay", 16).ReadOnly(),
    U32("AlarmOutDisplay", 20).ReadOnly(),   U32("AlramDisplay", 24).ReadOnly(),  U32("InCountDisplay", 28).ReadOnly(),
    U32("OutCountDisplay", 32).ReadOnly(),   U8("SceneDisplay", 36).ReadOnly(),   U8("CloudVideoIsUsed", 37).ReadOnly(),
    U8("CloudPictureIsUsed", 38).ReadOnly(), U8("FtpVideoIsUsed", 39).ReadOnly(), U8("FtpPictureIsUsed", 40).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "ShowIntell",
                             .pageId = 708,
                             .paramType = 708,
                             .itemSize = 288,
                             .itemFields = kFields,
                             .ops = kOpQuery,
                             .flags = kNoDefaults | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
