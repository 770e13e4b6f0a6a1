// The controls the live view offers on each camera (64 bytes per channel):
// flood light, strobe, audio alarm, line-out volume and a few switches, and
// the camera's ONVIF version. The whole read comes through "SubType" 900
// (the request is not looked at); a channel is read and written alone, and
// only after it was read. Places are named "chn". The plain read answers
// "err" and the plain write changes nothing; there are no factory defaults.
#include "param/PageRegistry.h"
#include "param/TablePage.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {
    // Shown unsigned, taken signed or not: every value shown comes back.
    U32("IntCrossSwitch", 8).AsBits32(),
    U8("PreviewAudioEnable", 12).ReadOnly(),
    U8("FloodLightMode", 13),
    U8("FloodLightValue", 14),
    U8("AudioAlarmSwitch", 15),
    U8("FlashLight", 16),
    U8("LineOutVolume", 17),
    U8("FlashFrequency", 18).WhenPresent(),
    U8("OperBtn", 22).WhenPresent().WriteOnly(),
    U8("SnapFlag", 23).WhenPresent().WriteOnly(),
    Text("OnvifVersion", 24, 40).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "LiveParam",
                             .pageId = 715,
                             .paramType = 715,
                             .itemSize = 64,
                             .itemFields = kFields,
                             .ops = kOpQuery | kOpQueryChannel | kOpSetChannel,
                             .flags = kNoDefaults | kChannelBuffer,
                             .indexKey = "chn"};

class LiveParam : public CTablePage {
 public:
  LiveParam() : CTablePage(kLayout) {}
  using CParamBase::QueryJson;
  PageAnswer QueryJson(const PageCall& call, const Json::Value&) override { return CTablePage::Query(call, 0); }
  PageAnswer Query(const PageCall& call, int bDefault) override { return CParamBase::Query(call, bDefault); }
};

KX_REGISTER_PAGE(715, LiveParam);
}  // namespace KX_FILE_ID
}  // namespace
