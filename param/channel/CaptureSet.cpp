// Snapshot settings of every channel (344 bytes per channel), with the main
// and sub stream resolutions the channel offers. The switches, stream and
// intervals are always written; the alarm snapshot's encoding, the file and
// the e-mail and FTP settings only when the request gives them.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

// Resolution k of a stream lies 12 bytes after resolution k - 1.
constexpr Field Resolution(const char* key, uint32_t at) { return U16(key, at).Array(3, 12).ReadOnly(); }
// The intervals show unsigned and take any 32-bit value, signed or not.
constexpr Field Interval(const char* key, uint32_t at) { return U32(key, at).AsBits32().WhenPresent(); }

constexpr Field kFields[] = {
    U8("ChnEnable", 8),
    U8("ManualEnable", 9),
    U8("StreamType", 10),
    U8("NormalCapInterv", 11),
    U8("AlarmCapInterv", 12),
    U8("HideStreamType", 13).ReadOnly(),
    U8("AlarmCapEncIndex", 14).WhenPresent(),
    U8("AlarmCapQuality", 15).WhenPresent(),
    Resolution("MainResolutionWidth", 20),
    Resolution("MainResolutionHeight", 22),
    Resolution("SubResolutionWidth", 56),
    Resolution("SubResolutionHeight", 58),
    Text("FileName", 88, 64).WhenPresent(),
    U8("FileMode", 152).WhenPresent(),
    U8("PhotoSize", 153).WhenPresent(),
    U8("EmailCapEnable", 154).WhenPresent(),
    U8("FTPCapEnable", 155).WhenPresent(),
    Interval("EmailCapInterv", 160),
    Interval("FTPCapInterv", 164),
};

constexpr PageLayout kLayout{.name = "CaptureSet",
                             .pageId = 598,
                             .paramType = 598,
                             .itemSize = 344,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
