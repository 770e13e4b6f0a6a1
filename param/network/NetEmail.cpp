// The device's outgoing e-mail account in two layouts: the older one with
// 36-byte texts (514) and the newer one with 128-byte texts, a stream type
// and a password switch per receiver (813). Both are one buffer whose size
// word goes back as the device gave it; every key is written.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kEmail[] = {
    Text("SMTP", 4, 36),          Text("SendEmail", 40, 36),    Text("SendEmailPW", 76, 36).NoCut(),
    Text("RecvEmail_0", 112, 36), Text("RecvEmail_1", 148, 36), Text("RecvEmail_2", 184, 36),
    U32("Port", 220).AsBits32(),  U8("EmailSwitch", 224),       U8("SSLSwitch", 225),
    U8("intervaltime", 226),      Text("username", 228, 36),
};

constexpr Field kNewEmail[] = {
    U8("EnReceivePasswd", 4).Array(3),
    U8("StreamType", 7),
    Text("SMTP", 8, 128),
    Text("SendEmail", 136, 128),
    Text("SendEmailPW", 264, 128).NoCut(),
    Text("RecvEmail_0", 392, 128),
    Text("RecvEmail_1", 520, 128),
    Text("RecvEmail_2", 648, 128),
    U32("Port", 776).AsBits32(),
    U8("EmailSwitch", 780),
    U8("SSLSwitch", 781),
    U8("intervaltime", 782),
    Text("username", 784, 128),
};

constexpr PageLayout kEmailLayout{.name = "NetEmail",
                                  .pageId = 514,
                                  .paramType = 514,
                                  .form = Form::Buffers,
                                  .wholeSize = 264,
                                  .wholeFields = kEmail,
                                  .flags = kSizeAsRead};

constexpr PageLayout kNewEmailLayout{.name = "NewNetEmail",
                                     .pageId = 813,
                                     .paramType = 813,
                                     .form = Form::Buffers,
                                     .wholeSize = 912,
                                     .wholeFields = kNewEmail,
                                     .flags = kSizeAsRead};
KX_REGISTER_TABLE(kEmailLayout);
KX_REGISTER_TABLE(kNewEmailLayout);
}  // namespace KX_FILE_ID
}  // namespace
