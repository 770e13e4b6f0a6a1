// People counting by line crossing on every channel, with what the device
// does when the rule fires: 32 lines. A page that is only its table.
#include "param/PageRegistry.h"
#include "param/alarm/RuleLinkage.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kLines[] = {rule::Shapes("RuleLine", 32, 32, rule::kWholeShape)};
constexpr auto kFields = Join(rule::kHead, rule::kCountingScene, kLines, rule::kCountingLinkage);

constexpr PageLayout kLayout{.name = "PeopleCrossCounting",
                             .pageId = 707,
                             .paramType = 707,
                             .itemSize = 440,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
