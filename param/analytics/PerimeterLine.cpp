// Line-crossing (566) and perimeter-zone (703) rules of every channel with
// what the device does when one fires: one record layout of 32 lines under
// two parameter types. Pages that are only their table.
#include "param/PageRegistry.h"
#include "param/alarm/RuleLinkage.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

constexpr Field kTail[] = {
    rule::RuleType(25),
    U8("LineTwoWay", 26),
    rule::RuleScene(27),
    rule::Sensitive(28),
    U8("NewRuleType", 29),
    rule::AiChannel(30),
    rule::Shapes("RuleLine", 32, 32, rule::kWholeShape),
    rule::RecordChannelEx(288),
    rule::DrawLineEnable(320),
    lk::FtpLink(321),
    lk::SendToFtp(322),
    rule::IvaLines(323),
    lk::PushSwitch(324),
    lk::FtpVideoLink(325),
    lk::CloudPicUpload(326),
    lk::CloudVideoUpload(327),
    lk::AlarmOutManagerEx(328),
};
constexpr auto kFields = Join(rule::kHead, kTail);

constexpr PageLayout kLineLayout{.name = "PerimeterLine",
                                 .pageId = 566,
                                 .paramType = 566,
                                 .itemSize = 424,
                                 .itemFields = kFields,
                                 .flags = kWrittenAnswer};
constexpr PageLayout kZoneLayout{.name = "PerimeterZone",
                                 .pageId = 703,
                                 .paramType = 703,
                                 .itemSize = 424,
                                 .itemFields = kFields,
                                 .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLineLayout);
KX_REGISTER_TABLE(kZoneLayout);

}  // namespace KX_FILE_ID
}  // namespace
