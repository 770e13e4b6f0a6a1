// Human detection rule of every channel: 16 rectangles and 16 lines, the
// snapshot and detection settings, and what the device does when a person
// is found. A page that is only its table.
#include "param/PageRegistry.h"
#include "param/alarm/RuleLinkage.h"

using namespace pf;
namespace lk = linkage;

namespace {

constexpr Field kTail[] = {
    rule::RuleScene(25),
    rule::Sensitive(26),
    rule::RuleType(27),
    U8("RuleTypeAdd", 28),
    rule::DrawLineEnable(29),
    lk::SendToFtp(30),
    lk::FtpLink(31),
    rule::Shapes("RuleRect", 32, 16, rule::kWholeShape),
    rule::Shapes("RuleLine", 160, 16, rule::kWholeShape),
    rule::RecordChannelEx(288),
    lk::AlarmOutManagerEx(320),
    rule::IvaLines(416),
    lk::PushSwitch(417),
    lk::FtpVideoLink(418),
    U8("SnapInterval", 419),
    lk::CloudPicUpload(420),
    lk::CloudVideoUpload(421),
    U8("SnapModel", 422),
    U16("MinPixel", 428),
    U8("RuleKind", 430),
    U8("SnapNum", 431),
    U8("DetectType", 432),
    U8("MotionDet", 433),
};
constexpr auto kFields = Join(rule::kHead, kTail);

constexpr PageLayout kLayout{
    .name = "HumanDetection", .pageId = 705, .paramType = 705, .itemSize = 440, .itemFields = kFields};
KX_REGISTER_TABLE(kLayout);

}  // namespace
