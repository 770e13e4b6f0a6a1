// The recorder's local video outputs, one 1216-byte block: for up to four
// outputs the split modes and resolutions they offer, their sequence
// settings and the channel of each pane, the spot output and the HDMI
// overscan. Every value is taken with the unsigned conversion. There are no
// factory defaults.
#include "param/PageRegistry.h"
#include "param/alarm/AlarmLinkage.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kOutputs = 4;

constexpr Field Byte(const char* key, uint32_t at) { return U8(key, at).AsUInt(); }
constexpr Field Word(const char* key, uint32_t at) { return U32(key, at).AsUInt(); }

constexpr Field kFields[] = {
    Word("UseMask", 4).Array(kOutputs).ReadOnly(),
    Word("ResolutionMask", 20).Array(kOutputs).ReadOnly(),
    Word("SplitModeMask", 36).Array(kOutputs).ReadOnly(),
    Word("OutputDevFlag", 52).ReadOnly(),
    Word("AutoSEQTime", 56).Array(kOutputs),
    Byte("SeqSplitMode", 72).Array(kOutputs),
    Byte("resolution", 76).Array(kOutputs),
    Byte("transparency", 80).Array(kOutputs),
    Byte("HDMIOverscan", 84),
    Byte("HideNCD", 85).WhenPresent(),
    Byte("SpotOutSplitModeMode", 86).Array(2),
    Byte("IsStaticMode", 88).Array(kOutputs),
    Byte("IsEnFullScreen", 92).Array(kOutputs),
    Word("SpotPollFlag", 96).Array(8),
    // The channel of each of the 256 panes of every output.
    Custom("VideoIndex", 128, kOutputs * 256, linkage::kByteRowsCodec).Arg(256),
    Word("SpotOutSplitModeMask", 1152).Array(2),
    Byte("IsSpot", 1160).WhenPresent(),
};

constexpr PageLayout kLayout{.name = "VideoOutput",
                             .pageId = 807,
                             .paramType = 807,
                             .form = Form::Block,
                             .wholeSize = 1216,
                             .wholeFields = kFields,
                             .flags = kNoDefaults};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
