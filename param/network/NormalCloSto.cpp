// The cloud storage account (563: keys, secrets, upload switches, channel
// selection) and its e-mail account (564): one buffer each, whose size word
// goes back as read. Defaults reads show the current values.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kCloud[] = {
    Text("key_0", 4, 64),           Text("key_1", 68, 64),    Text("secret_0", 196, 64),
    Text("secret_1", 260, 64),      U8("Enable", 388),        U8("CloudType", 389),
    U8("TimeTrigger", 390),         U8("MotionEnable", 391),  Text("DriveName", 392, 32),
    U32("Channel", 424).AsDouble(), Text("FTPPATH", 428, 36), U32("Channel_EX", 464).Array(8).AsUInt(),
};

constexpr Field kEmail[] = {
    Text("SMTP", 4, 36),        Text("SendEmail", 40, 36),   Text("SendEmailPW", 76, 36).NoCut(),
    Text("RecvEmail", 112, 36), U32("Port", 220).AsBits32(), U8("SSLSwitch", 224),
    U8("EmailSwitch", 225),
};

constexpr PageLayout kCloudLayout{.name = "NormalCloSto",
                                  .pageId = 563,
                                  .paramType = 563,
                                  .form = Form::Buffers,
                                  .wholeSize = 496,
                                  .wholeFields = kCloud,
                                  .flags = kNoDefaults | kSizeAsRead};

constexpr PageLayout kEmailLayout{.name = "NormalCloStoEm",
                                  .pageId = 564,
                                  .paramType = 564,
                                  .form = Form::Buffers,
                                  .wholeSize = 240,
                                  .wholeFields = kEmail,
                                  .flags = kNoDefaults | kSizeAsRead};
KX_REGISTER_TABLE(kCloudLayout);
KX_REGISTER_TABLE(kEmailLayout);
}  // namespace KX_FILE_ID
}  // namespace
