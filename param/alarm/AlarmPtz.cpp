// What PTZ cameras do when an alarm fires: per alarm channel the kinds of
// alarm that trigger and up to 32 PTZ channels with their presets. The
// device also delivers a 256 x 256 table, shown but never written: the
// answer is {"AllChData": [...], "NoChData": [256 rows of 256]}, and a
// write takes the channel list alone.
#include "param/PageRegistry.h"
#include "param/alarm/AlarmLinkage.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field Byte(const char* key, uint32_t at) { return U8(key, at).AsUInt(); }

constexpr Field kFields[] = {
    Byte("ChnSwitch", 8),
    Byte("MotionLinkage", 9),
    Byte("IOLinkage", 10),
    Byte("PIRLinkage", 11),
    Byte("IntelliLinkage", 12),
    Byte("AlarmLinkagePtzChn", 16).Array(32),
    Byte("LinkagePtzPointIndex", 48).Array(32),
    Byte("AlarmLinkPtzEnable", 80).Array(32),
};
constexpr Field kTableFields[] = {
    Custom("NoChData", 8, 256 * 256, linkage::kByteRowsCodec).Arg(256).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "AlarmPtz",
                             .pageId = 814,
                             .paramType = 814,
                             .itemSize = 112,
                             .wholeSize = 65544,
                             .itemFields = kFields,
                             .wholeFields = kTableFields,
                             .flags = kWholeReadOnly,
                             .recordsKey = "AllChData"};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
