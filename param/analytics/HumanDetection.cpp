// Human detection rule of every channel: 16 rectangles and 16 lines, the
// snapshot and detection settings, and what the device does when a person
// is found. The people-counting record with shapes and settings of its own.
// A page that is only its table.
#include "param/PageRegistry.h"
#include "param/alarm/RuleLinkage.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kOwn[] = {
    rule::Shapes("RuleRect", 32, 16, rule::kWholeShape),
    rule::Shapes("RuleLine", 160, 16, rule::kWholeShape),
    U8("SnapInterval", 419),
    U8("SnapModel", 422),
    U16("MinPixel", 428),
    U8("RuleKind", 430),
    U8("SnapNum", 431),
    U8("DetectType", 432),
    U8("MotionDet", 433),
};
constexpr auto kFields = Join(rule::kHead, rule::kCountingScene, kOwn, rule::kCountingLinkage);

constexpr PageLayout kLayout{.name = "HumanDetection",
                             .pageId = 705,
                             .paramType = 705,
                             .itemSize = 440,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
