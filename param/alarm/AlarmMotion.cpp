// Motion detection alarm of every channel: switch, sensitivities, the
// detection region and what the device does on an alarm. A page that is
// only its table.
#include "param/PageRegistry.h"
#include "param/alarm/MotionFields.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

constexpr Field kTail[] = {
    U8("Pirflag", 280).ReadOnly(),
    U8("SensitivityExNight", 281),
    U8("onlySDexit", 282).ReadOnly(),
    lk::SendToFtp(283),
    U8("LightLinkage", 284),
    U8("LoudSpeaker", 285),
    U8("Distance", 286),
    U8("PageBit", 287).ReadOnly(),
    lk::FtpVideoLink(288),
    lk::CloudPicUpload(289),
    lk::CloudVideoUpload(290),
    lk::FtpUpload(291),
    lk::Snapshot(294).WhenPresent(),
    lk::RecordChannelEx(312),
    lk::AlarmOutManagerEx(344),
};
constexpr auto kFields = Join(motion::kHead, kTail);

constexpr PageLayout kLayout{.name = "AlarmMotion",
                             .pageId = 516,
                             .paramType = 516,
                             .itemSize = 440,
                             .itemFields = kFields,
                             .ops = kOpQuery | kOpQueryChannel | kOpSet,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
