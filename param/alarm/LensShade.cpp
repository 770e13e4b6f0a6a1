// Lens-cover (occlusion) alarm of every channel and what the device does on
// it. The answer's objects carry no index, and a defaults read gives the
// current values. A page that is only its table.
#include "param/PageRegistry.h"
#include "param/alarm/AlarmLinkage.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

// The device spells the alarm-output switch "Alarmout"; "AlarmOutManager"
// has room for 17 outputs.
constexpr Field kFields[] = {
    U8("ODSwitch", 8),
    U8("Sensitivity", 9),
    U8("EmailLink", 10),
    lk::FtpLink(11),
    U8("Alarmout", 12),
    U8("LatchTime", 13),
    lk::SendToFtp(14),
    lk::RecordDelayTime(15),
    lk::ShowMessage(16),
    lk::FullScreen(17),
    U8("RecordSwitch", 18),
    lk::BuzzerMooTime(19),
    U32("RecordChannel", 24).Array(8).AsDouble(),
    lk::AlarmOutManager(56, 17),
    lk::FtpVideoLink(73),
    lk::CloudPicUpload(74),
    lk::CloudVideoUpload(75),
};

constexpr PageLayout kLayout{.name = "LensShade",
                             .pageId = 592,
                             .paramType = 592,
                             .itemSize = 88,
                             .itemFields = kFields,
                             .flags = kNoDefaults | kWrittenAnswer,
                             .indexKey = nullptr};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
