// Face capture settings of every channel. The device keeps no factory
// defaults for them, so a defaults read shows the current values; the
// records are told apart by their place alone. A page that is only its table.
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kFields[] = {
    U32("faceSensitivity", 8).AsUInt(),
    U32("faceQualityEnhancement", 12).AsUInt(),
    U32("picQuality", 16).AsUInt(),
    U32("ploy", 20).AsUInt(),
    U32("bigSourceImageWidth", 24).AsUInt(),
    U32("bigSourceImageHeight", 28).AsUInt(),
    U32("smallSourceImageWidth", 32).AsUInt(),
    U32("smallSourceImageHeight", 36).AsUInt(),
    U32("sceneNumber", 40).AsUInt(),
    U32("minFaceWidth", 44).AsUInt(),
    U32("maxFaceWidth", 48).AsUInt(),
    U32("minFaceHeight", 52).AsUInt(),
    U32("maxFaceHeight", 56).AsUInt(),
    U32("isSendFullImage", 60).AsUInt(),
    U32("isPreviewFaceInfo", 64).AsUInt(),
    I32("faceImageType", 68),
    // Shown signed, taken signed or unsigned.
    I32("fullImageType", 72).AsBits32(),
    I32("bigSourceImageType", 76).AsBits32(),
    I32("smallSourceImageType", 80).AsBits32(),
    U8("SiaIntSwitch", 84).AsUInt(),
};

constexpr PageLayout kLayout{.name = "TessaroFD",
                             .pageId = 817,
                             .paramType = 817,
                             .itemSize = 96,
                             .itemFields = kFields,
                             // The web page may send any value, the switches above all, as true or false.
                             .flags = kNoDefaults | kBooleansAsNumbers | kWrittenAnswer,
                             .indexKey = nullptr};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
