// Person intrusion detection of every channel: the area as a polygon of up
// to 16 points, the detector's thresholds and its switch. A page that is
// only its table.
#include "param/PageRegistry.h"
#include "param/analytics/RoundedFloat.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kPoints = 16;

// The points in use: "totalPoints" of the record, as the write left it when
// it writes. A count beyond the 16 places stands as given but shows and
// writes only the 16; a count of 0 or below has no "points" at all.
uint32_t PointsInUse(const FieldCtx& ctx) {
  const int32_t total = static_cast<int32_t>(le::U32(ctx.record, ctx.size, 8));
  return total <= 0 ? 0 : static_cast<uint32_t>(total);
}

// Coordinates are shown signed; any 32-bit value, signed or not, is taken.
constexpr Field kPoint[] = {I32("x", 0).AsBits32(), I32("y", 4).AsBits32()};

constexpr Field kFields[] = {
    I32("totalPoints", 8),
    Object("points", 12, kPoint).Array(kPoints, 8).CountFrom(PointsInUse).OmitEmpty(),
    RoundedF32("imgResizeFactor", 140),
    RoundedF32("minPersonConf", 144),
    I32("skipFrameNum", 148),
    I32("bgsUpdataFactor", 152).AsBits32(),
    I32("BBSInRoiThr", 156),
    I32("fgInRoiThr", 160),
    I32("fgPesBBThr", 164),
    RoundedF32("minOverlapRatio", 168),
    RoundedF32("pesRectRatio", 172),
    RoundedF32("pesRectMaxRatio", 176),
    RoundedF32("footRectRatioFrom", 180),
    RoundedF32("footRectRatioTo", 184),
    I8("Enable", 188),
};

// The web page may send any value, the switch above all, as true or false.
constexpr PageLayout kLayout{.name = "IntrusionDetection",
                             .pageId = 725,
                             .paramType = 725,
                             .itemSize = 200,
                             .itemFields = kFields,
                             .flags = kBooleansAsNumbers | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
