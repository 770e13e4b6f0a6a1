// The device's fisheye settings, one 80-byte block: mount and show mode of
// two sections, the code mode and four position rectangles. There are no
// factory defaults.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kRect[] = {I16("x", 0), I16("y", 2), I16("w", 4), I16("h", 6)};

// A "pos" shorter than four rectangles writes the missing ones as zeros.
constexpr Field kFields[] = {
    U8("code_mode", 4),    U8("cur_pos", 5),       U8("bsave_pos", 6),    U8("mount_mode_0", 16),
    U8("show_mode_0", 17), U8("mount_mode_1", 32), U8("show_mode_1", 33), Object("pos", 48, kRect).Array(4, 8),
};

constexpr PageLayout kLayout{.name = "FishEye",
                             .pageId = 711,
                             .paramType = 711,
                             .form = Form::Block,
                             .wholeSize = 80,
                             .wholeFields = kFields,
                             .flags = kNoDefaults};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
