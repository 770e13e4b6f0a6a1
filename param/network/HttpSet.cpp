// Alarms pushed to an HTTP receiver: one 1028-byte buffer with the receiver,
// its account and nine alarm entries, all numbers signed bytes. A defaults
// read shows the current values; the size word goes back as read.
#include "param/PageRegistry.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kAlarm[] = {
    I8("AlarmType", 0), I8("PostAlarmTime", 1), I8("IntervalTime", 2), I8("AlarmEnable", 3), Text("MessageInfo", 8, 80),
};

constexpr Field kFields[] = {
    I8("Switch", 4),
    I8("CurAlarmType", 5),
    Text("c2Name", 12, 32),
    Text("c2URL", 44, 128),
    Text("UserName", 172, 32),
    Text("Password", 204, 32).NoCut(),
    Object("data", 236, kAlarm).Array(9, 88),
};

constexpr PageLayout kLayout{.name = "HttpSet",
                             .pageId = 804,
                             .paramType = 804,
                             .form = Form::Buffers,
                             .wholeSize = 1028,
                             .wholeFields = kFields,
                             .flags = kNoDefaults | kSizeAsRead};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
