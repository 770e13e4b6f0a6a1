// The alarm inputs of a device, one record per input, with what each input
// sets off. Devices of kind 4 keep them under another parameter type.
#include "param/PageRegistry.h"
#include "param/alarm/AlarmLinkage.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

// "AlarmOutManager" is shown only for devices with more than one output, and
// written only when shown: a single output's byte, which the page never
// shows, keeps the device's value. The channel words take any number, so
// that words with bit 31 set, as a read shows them, write back unchanged.
constexpr Field kFields[] = {
    U32("StructSize", 0).ReadOnly(),
    U8("IoAlarmSet", 8),
    lk::AlarmOut(9),
    lk::AlarmOutTime(10),
    lk::BuzzerMooTime(11),
    lk::RecordChannel(12),
    lk::RecordDelayTime(16),
    lk::ShowMessage(17),
    lk::SendEmail(18),
    lk::FullScreen(19),
    lk::AlarmOutManager(20, 16).CountFrom(&lk::AlarmOutputsAboveOne),
    lk::Record(36),
    U8("AlarmIO", 37),
    lk::FtpLink(38),
    lk::CloudNotify(39, "c2CloudNotify").WhenPresent(),
    lk::RecordChannelEx(40),
    lk::PushSwitch(72),
    lk::SendToFtp(73),
    lk::FtpVideoLink(74),
    lk::CloudPicUpload(75),
    lk::CloudVideoUpload(76),
    lk::FtpUpload(77),
    lk::Snapshot(78).WhenPresent(),
};

constexpr PageLayout kLayout{.name = "AlarmIO",
                             .pageId = 518,
                             .paramType = 518,
                             .itemSize = 136,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer,
                             .kindType = {.deviceKind = 4, .paramType = 531}};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
