// Sound-level alarm of every channel: the rise and decline detection, the
// audio input, what the device does on an alarm and the weekly schedule. A
// page that is only its table.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"
#include "param/alarm/AlarmLinkage.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

// "AlarmOutManager" has room for 17 outputs; a schedule write rebuilds each
// slot byte as 0 or 1.
constexpr Field kFields[] = {
    U8("AudioAlarmSwitch", 8),
    U8("RiseSwitch", 9),
    U8("SoundIntensity", 10),
    U8("RiseSensitivity", 11),
    U8("DeclineSensitivity", 12),
    U8("DeclineSwitch", 13),
    lk::AlarmOut(14),
    lk::AlarmOutTime(15),
    U8("RecordSwitch", 16),
    lk::RecordDelayTime(17),
    U8("EmailLink", 18),
    U8("FtpUploadSwitch", 19),
    U8("AudioInputEnable", 20),
    lk::BuzzerMooTime(21),
    lk::SendToFtp(22).WhenPresent(),
    lk::Snapshot(23).WhenPresent(),
    Week("Sound", 24, {.bit = 0, .write = SlotWrite::Reset}),
    U32("RecordChannel", 408).Array(8).AsDouble(),
    lk::ShowMessage(440),
    lk::FullScreen(441),
    lk::AlarmOutManager(442, 17),
    lk::FtpVideoLink(459),
    lk::CloudPicUpload(460),
    lk::CloudVideoUpload(461),
};

constexpr PageLayout kLayout{.name = "SoundAlarm",
                             .pageId = 861,
                             .paramType = 861,
                             .itemSize = 664,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
