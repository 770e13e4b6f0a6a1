// Passive-infrared alarm of every channel: the motion record's settings and
// region, with its own tail and a detection area of eight points.
#include "param/PageRegistry.h"
#include "param/alarm/MotionFields.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

constexpr Field kPoint[] = {U16("x", 0).AsUInt(), U16("y", 2).AsUInt()};
constexpr Field kTail[] = {
    U8("PIRFlag", 280).ReadOnly(),
    U8("LightLinkage", 283),
    U8("LoudSpeaker", 284),
    lk::FtpVideoLink(285),
    lk::CloudPicUpload(286),
    lk::CloudVideoUpload(287),
    lk::SendToFtp(288).WhenPresent(),
    lk::Snapshot(289).WhenPresent(),
    lk::RecordChannelEx(312),
    lk::AlarmOutManagerEx(344),
    // Points past the list given keep their values.
    Object("DetectArea", 440, kPoint).Array(8, 4).Given(),
};
constexpr auto kFields = Join(motion::kHead, kTail);

constexpr PageLayout kLayout{.name = "AlarmPIR",
                             .pageId = 723,
                             .paramType = 723,
                             .itemSize = 472,
                             .itemFields = kFields,
                             .ops = kOpQuery | kOpQueryChannel | kOpSet,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
