// The device's audio, one 24-byte block: the audio switch, microphone and
// line-out volumes, the encoding and sample rate, and what the device
// supports. There are no factory defaults.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    U8("VoiceCtrl", 4),
    U8("MicInVolume", 5),
    U8("LineOutVolume", 6),
    U8("AdecEncoding", 7),
    U8("AudioSampleRate", 10),
    U8("AudioSampleEnable", 11).ReadOnly(),
    U8("AdecEncodingSupport", 12).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "VoiceCtrl",
                             .pageId = 581,
                             .paramType = 581,
                             .form = Form::Block,
                             .wholeSize = 24,
                             .wholeFields = kFields,
                             .flags = kNoDefaults};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
