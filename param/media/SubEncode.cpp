// Sub stream encoding of every channel: the main stream's record, with the
// video switch in place of the audio encoder, AMR and resolution mode.
#include "param/PageRegistry.h"
#include "param/media/StreamEncode.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr auto kFields = media::Join(media::StreamFields(0), std::array<Field, 1>{U8("VideoSwitch", 116)});

constexpr PageLayout kLayout{.name = "SubEncode",
                             .pageId = 571,
                             .paramType = 571,
                             .itemSize = media::kStreamRecordSize,
                             .itemFields = kFields,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
