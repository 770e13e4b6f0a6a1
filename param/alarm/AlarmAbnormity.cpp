// The device's six exception alarms (disk full, disk error, network down and
// the like), each with what it sets off, read and written as one buffer of
// six records. The answer shows the first and third records in each other's
// places, as the web page expects them.
#include "param/PageRegistry.h"
#include "param/alarm/AlarmLinkage.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

constexpr Field kItem[] = {U8("item", 0).AsUInt()};
constexpr Field kFields[] = {
    U32("StructSize", 0).ReadOnly(),
    U8("Enable", 8),
    lk::BuzzerMooTime(9),
    lk::ShowMessage(10),
    lk::SendEmail(11),
    lk::AlarmOut(12),
    lk::AlarmOutTime(13),
    // Shown and written only for devices with more than one output, as many
    // as the device has at that moment.
    Items("AlarmOutManager", 16, kItem, 16).CountFrom(&lk::AlarmOutputsNowAboveOne).OmitEmpty(),
    lk::AlarmOutManagerEx(32),
};
constexpr uint8_t kOrder[] = {2, 1, 0};

constexpr PageLayout kLayout{.name = "AlarmAbnormity",
                             .pageId = 517,
                             .paramType = 517,
                             .form = Form::Buffers,
                             .itemSize = 128,
                             .itemCount = 6,
                             .itemFields = kFields,
                             .order = kOrder};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
