// Person capture settings of every channel: counts and sizes, the detection
// rectangle and the snapshot settings. A page that is only its table.
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

// Shown signed; any 32-bit value is taken and its low 16 bits kept.
constexpr Field kRect[] = {I16("x", 0).AsBits32(), I16("y", 2).AsBits32(), I16("w", 4).AsBits32(),
                           I16("h", 6).AsBits32()};

// The counts and sizes are shown unsigned and taken signed or unsigned.
constexpr Field kFields[] = {
    U32("delaycount", 8).AsBits32(),
    U32("misscount", 12).AsBits32(),
    U32("rminsize_w", 16).AsBits32(),
    U32("rminsize_h", 20).AsBits32(),
    U32("rmaxsize_w", 24).AsBits32(),
    U32("rmaxsize_h", 28).AsBits32(),
    U32("pminsize", 32).AsBits32(),
    U32("pmaxsize", 36).AsBits32(),
    U32("cropused", 40).AsBits32(),
    U32("tframeNum", 44).AsBits32(),
    Object("Rect", 48, kRect),
    U8("HGIntSwitch", 56).AsUInt(),
    U32("SnapShotMode", 64).AsUInt(),
    // Written as far as the list goes; elements past the two are not the record's.
    U32("SnapShotFrame", 68).Array(2).Given().AsUInt(),
    U32("SavePic", 76).AsUInt(),
};

// The web page may send any value, the switches above all, as true or false.
constexpr PageLayout kLayout{.name = "IntelligentNewUser",
                             .pageId = 826,
                             .paramType = 826,
                             .itemSize = 208,
                             .itemFields = kFields,
                             .flags = kBooleansAsNumbers | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
