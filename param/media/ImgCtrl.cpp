// Image control of every channel (ParamType 587, 104 bytes per channel) and
// the device's three image profiles (ParamType 712). A write chooses its
// form by its first element: a "mode" writes the profiles, a single element
// writes the one channel its "ch" names, more elements write every channel.
#include "param/PageRegistry.h"
#include "param/TablePage.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kTime[] = {U8("Hour", 0), U8("Minute", 1), U8("Second", 2)};
// Profiles keep their seconds.
constexpr Field kProfileTime[] = {U8("Hour", 0), U8("Minute", 1), U8("Second", 2).ReadOnly()};

// The image fields, at their offsets in a channel record and in a profile.
#define KX_IMAGE_FIELDS(TIME, HIDE_ROTATE)                                                                             \
  U8("IRCutMode", 8), U8("IRCutDelay", 9), U8("IRCutSensitive", 10), U8("Mirror", 11), U8("Flip", 12),                 \
      U8("Rotate", 13), U8("BackLightMode", 14), U8("BackLightLevel", 15), U8("R3dnrMode", 16),                        \
      U8("R3dnrThreshTarget", 17), U8("DwdrMode", 18), U8("DwdrStrength", 19), U8("GainControlMode", 20),              \
      U8("WBMode", 21), U8("Rgain", 22), U8("Ggain", 23), U8("Bgain", 24), U8("ShutterMode", 25),                      \
      U8("AgcMode", 27).ReadOnly(), I32("eShutterSpeed", 28), U8("FlickerCtrl", 32), U8("DefogMode", 33),              \
      U8("DefogStrength", 34), U8("IRISMode", 35), U8("autoFocus", 36), U8("LEDEnable", 37),                           \
      Object("StartTime", 38, TIME), Object("EndTime", 42, TIME), HIDE_ROTATE, U8("GainSwitch", 47),                   \
      U8("ColorGain", 48), U8("BrightGain", 49), U8("R2dnrMode", 50), U8("DefogFakeLottery", 51),                      \
      U8("BackLightZone", 54), U8("AntiShakeEnable", 55), U8("AntiShakeLevel", 56),                                    \
      U8("AntiShakeLevelFlag", 57).ReadOnly(), U8("BackLightLevelCheck", 58).ReadOnly(), U8("WDRFlag", 59).ReadOnly(), \
      U8("HLCSwitch", 60), U8("HLCStrength", 61), U8("IRLEDBrightness", 62).WhenPresent(),                             \
      U8("IRLEDStrength", 63).WhenPresent(), U8("IRLEDStrengthEx", 64).WhenPresent(), U8("IRLEDNum", 65).ReadOnly()

constexpr Field kFields[] = {KX_IMAGE_FIELDS(kTime, U8("HideRotate", 46))};
constexpr Field kProfile[] = {KX_IMAGE_FIELDS(kProfileTime, U8("HideRotate", 46).ReadOnly())};
#undef KX_IMAGE_FIELDS

constexpr uint32_t kRecordSize = 104;
constexpr Field kProfiles[] = {U8("mode", 8), Object("item", 24, kProfile).Array(3, kRecordSize)};

constexpr PageLayout kLayout{.name = "ImgCtrl",
                             .pageId = 587,
                             .paramType = 587,
                             .itemSize = kRecordSize,
                             .itemFields = kFields,
                             .ops = kOpQuery | kOpQueryChannel | kOpSet};
constexpr PageLayout kProfileLayout{
    .name = "ImgCtrl", .pageId = 587, .paramType = 712, .itemSize = 336, .itemFields = kProfiles};

class ImgCtrl : public CTablePage {
 public:
  ImgCtrl() : CTablePage(kLayout) {}
  using CTablePage::QueryJson;
  using CTablePage::Set;

  // The profiles, or their factory defaults when "isDefault" is true.
  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override {
    bool defaults = false;
    if (!request.isObject() || !TakeBool(request.get("isDefault", false), defaults)) return PageStatus::Err;
    return m_profiles.Query(call, defaults ? 1 : 0);
  }

  int Set(const PageCall& call, const Json::Value& param) override {
    if (!param.isArray() || param.empty() || !param[0].isObject()) return ParamResultFailed;
    if (!param[0].get("mode", Json::Value()).isNull()) return m_profiles.Set(call, param);
    if (param.size() > 1) return CTablePage::Set(call, param);
    // One channel: the record "ch" names, sent alone.
    int64_t ch = 0;
    if (!TakeUInt(param[0].get("ch", 0), ch) || ch >= static_cast<int64_t>(Items().Count())) return ParamResultFailed;
    return SetChannelFields(call, static_cast<int>(ch), param[0], kFields);
  }

 private:
  CTablePage m_profiles{kProfileLayout};
};

KX_REGISTER_PAGE(587, ImgCtrl);
}  // namespace KX_FILE_ID
}  // namespace
