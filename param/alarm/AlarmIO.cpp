#include "param/alarm/AlarmIO.h"

#include "param/PageRegistry.h"

using namespace pf;
namespace lk = linkage;

namespace {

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

constexpr PageLayout kLayout{.name = "AlarmIO", .pageId = 518, .paramType = 518, .itemSize = AlarmIO::kRecordSize,
                         .itemFields = kFields};

constexpr uint32_t kKind4Type = 531;

}  // namespace

AlarmIO::AlarmIO() : CAlarmOutputPage(kLayout) {}

uint32_t AlarmIO::ParamType() const { return DeviceKind() == 4 ? kKind4Type : kLayout.paramType; }

KX_REGISTER_PAGE(518, AlarmIO);
