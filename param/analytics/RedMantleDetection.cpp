// Tuning of the second on-device detector of every channel: resize factor,
// confidences, filter and background-update times, detection ratios, keep
// and wait times, and its switch. A page that is only its table.
#include "param/PageRegistry.h"
#include "param/analytics/RoundedFloat.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kFields[] = {
    RoundedF32("fImgResizeFactor", 8),
    RoundedF32("minCircleConf", 12),
    RoundedF32("filterSeconds", 16),
    I32("minFilterSize", 20),
    I32("nSkipFrames", 24).AsBits32(),
    RoundedF32("bgsUpdateSecondsSlow", 28),
    RoundedF32("bgsUpdateSecondsFast", 32),
    RoundedF32("fDetectRatioFixed", 36),
    RoundedF32("fDetectRatioLosted", 40),
    RoundedF32("fDetectRatioOcclusion", 44),
    RoundedF32("fDetectRatioNonOcclusion", 48),
    RoundedF32("vanishKeepSeconds", 52),
    RoundedF32("toFixKeepSeconds", 56),
    RoundedF32("occlusionKeepSeconds", 60),
    RoundedF32("toMonitorWaitSeconds", 64),
    RoundedF32("reinitWaitSeconds", 68),
    I8("Enable", 72),
};

// The web page may send any value, the switch above all, as true or false.
constexpr PageLayout kLayout{.name = "RedMantleDetection",
                             .pageId = 726,
                             .paramType = 726,
                             .itemSize = 80,
                             .itemFields = kFields,
                             .flags = kBooleansAsNumbers | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
