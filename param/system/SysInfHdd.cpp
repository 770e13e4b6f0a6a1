// The device's disks: one element per disk, each with the device-wide
// overwrite and recording settings beside its own. A write sends the common
// block alone, with the two settings of the first element.
#include "param/PageRegistry.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

// A 64-bit size shown in units of 1024, cut to 32 bits.
Json::Value ShowKiloUnits(const Field&, const uint8_t* at, const FieldCtx&) {
  return Json::Value(static_cast<Json::UInt>(le::U64(at, 8, 0) >> 10));
}
constexpr FieldCodec kKiloUnits{&ShowKiloUnits, nullptr};

constexpr Field kCommon[] = {
    U8("OverWrite", 4),
    U8("RecordState", 5).ReadOnly(),
    U8("ESataRecEnable", 7),
    Text("OverWriteList", 528, 16).Array(24).ReadOnly(),
};

constexpr Field kDisk[] = {
    U32("HddState", 8).ReadOnly(),
    Custom("HddTotalSize", 16, 8, kKiloUnits).ReadOnly(),
    Custom("HddFreeSize", 24, 8, kKiloUnits).ReadOnly(),
    U32("HddFreeRecord", 32).ReadOnly(),
    U8("HddType", 40).ReadOnly(),
    U8("HddNo", 41).ReadOnly(),
    U8("HddFreeRecord_Min", 42).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "SysInfHdd",
                             .pageId = 503,
                             .paramType = 503,
                             .itemSize = 48,
                             .wholeSize = 912,
                             .itemFields = kDisk,
                             .wholeFields = kCommon,
                             .flags = kWholeInRecords | kRecordsShownOnly | kNoChannelMask | kWrittenAnswer,
                             .indexKey = nullptr};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
