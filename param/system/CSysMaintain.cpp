// Automatic maintenance (the device restarts itself on a schedule), the
// default user and the infrared LED; the user list is shown, never written.
#include "param/PageRegistry.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kFields[] = {
    U8("time_0", 4),
    U8("time_1", 5),
    U8("time_2", 6),
    U8("automaintain", 8),
    U8("maintainperiod1", 9),
    U8("maintainperiod2", 10),
    U8("defaultuserid", 11),
    U8("EnabledUserList", 12).ReadOnly(),
    U8("EnableUser", 13).ReadOnly(),
    U8("TimeFormat", 14).ReadOnly(),
    Text("UserName_0", 16, 32).ReadOnly(),
    Text("UserName_1", 48, 32).ReadOnly(),
    Text("UserName_2", 80, 32).ReadOnly(),
    Text("UserName_3", 112, 32).ReadOnly(),
    Text("UserName_4", 144, 32).ReadOnly(),
    Text("UserName_5", 176, 32).ReadOnly(),
    Text("UserName_6", 208, 32).ReadOnly(),
    U8("IRLed", 272),
};

constexpr PageLayout kLayout{.name = "CSysMaintain",
                             .pageId = 525,
                             .paramType = 525,
                             .form = Form::Buffers,
                             .wholeSize = 400,
                             .wholeFields = kFields};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
