// Goods-lost rule (an object removed from a watched area) of every channel,
// with what the device does when it fires: 32 rectangles, each with an
// enable byte among the first eight. The one rule page that shows each
// negative coordinate as 0 on its own. A page that is only its table.
#include "param/PageRegistry.h"
#include "param/alarm/RuleLinkage.h"

using namespace pf;
namespace lk = linkage;

namespace {
namespace KX_FILE_ID {

constexpr Field kTail[] = {
    rule::RuleType(25),
    rule::RuleScene(26),
    rule::Sensitive(27),
    U8("NewRuleType", 28),
    rule::AiChannel(29),
    rule::DrawLineEnable(31),
    U8("RuleRectEnable", 32).Array(8).Given(),
    rule::Shapes("RuleRect", 40, 32, rule::kPerCoordinate),
    rule::RecordChannelEx(296),
    lk::AlarmOutManagerEx(328),
    lk::FtpLink(424),
    lk::SendToFtp(425),
    rule::IvaLines(426),
    lk::PushSwitch(427),
    U8("DetonateTime", 428),
    lk::FtpVideoLink(429),
    lk::CloudPicUpload(430),
    lk::CloudVideoUpload(431),
};
constexpr auto kFields = Join(rule::kHead, kTail);

constexpr PageLayout kLayout{.name = "GoodsLostLegacy",
                             .pageId = 568,
                             .paramType = 568,
                             .itemSize = 432,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
