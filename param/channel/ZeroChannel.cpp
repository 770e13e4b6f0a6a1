// The zero channel, a stream of several channels in one picture, one
// 352-byte block: its name, place, frame rate, resolution, bit rate, split
// mode, dwell time and the channels it shows. Values are taken with the
// unsigned conversion. There are no factory defaults.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field Byte(const char* key, uint32_t at) { return U8(key, at).AsUInt(); }

// A "ChnList" shorter than 256 entries clears the rest.
constexpr Field kFields[] = {
    Text("ChnName", 4, 64), Byte("Position", 68),      Byte("fps", 69),
    Byte("resolution", 70), Byte("zeroChnSwitch", 71), Byte("bitrate", 72),
    Byte("SplitMode", 73),  Byte("DwellTime", 74),     Byte("ChnList", 80).Array(256),
};

constexpr PageLayout kLayout{.name = "ZeroChannel",
                             .pageId = 601,
                             .paramType = 601,
                             .form = Form::Block,
                             .wholeSize = 352,
                             .wholeFields = kFields,
                             .flags = kNoDefaults};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
