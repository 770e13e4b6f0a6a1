// People counting by line crossing on every channel, with what the device
// does when the rule fires: 32 lines. A page that is only its table.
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
    rule::Shapes("RuleLine", 32, 32, rule::kWholeShape),
    rule::RecordChannelEx(288),
    lk::AlarmOutManagerEx(320),
    rule::IvaLines(416),
    lk::PushSwitch(417),
    lk::FtpVideoLink(418),
    lk::CloudPicUpload(420),
    lk::CloudVideoUpload(421),
};
constexpr auto kFields = Join(rule::kHead, kTail);

constexpr PageLayout kLayout{
    .name = "PeopleCrossCounting", .pageId = 707, .paramType = 707, .itemSize = 440, .itemFields = kFields};
KX_REGISTER_TABLE(kLayout);

}  // namespace
