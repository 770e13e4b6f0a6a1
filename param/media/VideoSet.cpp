// Picture colour of every channel (96 bytes per channel). A one-channel
// read also shows the player's volume as "sound"; a one-channel write
// changes the one value its "key" names, or the volume, and sends the
// channel's record every time.
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/KxPlay.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kTime[] = {U8("Hour", 0), U8("Minute", 1), U8("Second", 2).ReadOnly()};

constexpr Field kFields[] = {
    U8("Chroma", 8),
    U8("Brightness", 9),
    U8("contrast", 10),
    U8("saturation", 11),
    U8("Sharpness", 13),
    Bits("DisplayRule", 14, 2, 4).ReadOnly(),
    Bits("ShowDefault", 14, 6, 1).ReadOnly(),
    U8("Gamma", 16),
    U8("Chroma2", 17),
    U8("Brightness2", 18),
    U8("contrast2", 19),
    U8("saturation2", 20),
    U8("Sharpness2", 21),
    Object("SunRiseTime", 88, kTime),
    Object("SunSetTime", 92, kTime),
};

// What a one-channel read shows (with "sound" beside it).
constexpr Field kChannelShown[] = {
    U8("Chroma", 8),
    U8("Brightness", 9),
    U8("contrast", 10),
    U8("saturation", 11),
    U8("Sharpness", 13),
    Bits("ColorMode", 14, 0, 2),
    Bits("DisplayRule", 14, 2, 4),
    Bits("ShowDefault", 14, 6, 1),
    U8("Gamma", 16),
};

// A one-channel write, by "key": the request's value goes to "value" and
// the flag byte's to "flag". The times change only when the request gives
// them, so a colour change keeps the sunrise and sunset.
constexpr Field kWhenGiven[] = {U8("Hour", 0).WhenPresent(), U8("Minute", 1).WhenPresent()};
#define KX_KEY_FIELDS(VALUE) \
  { VALUE, U8("flag", 12), Object("SunRiseTime", 88, kWhenGiven), Object("SunSetTime", 92, kWhenGiven) }
constexpr Field kNoValue[] = {U8("flag", 12), Object("SunRiseTime", 88, kWhenGiven),
                              Object("SunSetTime", 92, kWhenGiven)};
constexpr Field kKey1[] = KX_KEY_FIELDS(U8("value", 9));
constexpr Field kKey2[] = KX_KEY_FIELDS(U8("value", 10));
constexpr Field kKey3[] = KX_KEY_FIELDS(U8("value", 11));
constexpr Field kKey4[] = KX_KEY_FIELDS(U8("value", 8));
constexpr Field kKey7[] = KX_KEY_FIELDS(U8("value", 13));
constexpr Field kKey8[] = KX_KEY_FIELDS(Bits("value", 15, 0, 2));
constexpr Field kKey9[] = KX_KEY_FIELDS(U8("value", 16));
constexpr Field kKey10[] = KX_KEY_FIELDS(U8("value", 18));
constexpr Field kKey11[] = KX_KEY_FIELDS(U8("value", 19));
constexpr Field kKey12[] = KX_KEY_FIELDS(U8("value", 20));
constexpr Field kKey13[] = KX_KEY_FIELDS(U8("value", 17));
constexpr Field kKey14[] = KX_KEY_FIELDS(U8("value", 21));
#undef KX_KEY_FIELDS

struct KeyWrite {
  int key;
  const char* from;  // the request's key of the value; null: none
  FieldList fields;
};
constexpr KeyWrite kKeys[] = {
    {1, "Brightness", kKey1},  {2, "contrast", kKey2},      {3, "saturation", kKey3}, {4, "Chroma", kKey4},
    {7, "Sharpness", kKey7},   {8, "LoadBalancing", kKey8}, {9, "Gamma", kKey9},      {10, "ColorBright2", kKey10},
    {11, "contrast2", kKey11}, {12, "saturation2", kKey12}, {13, "Chroma2", kKey13},  {14, "Sharpness2", kKey14},
};
constexpr int kVolumeKey = 5;
constexpr int kFlagKey = 6;

constexpr PageLayout kLayout{.name = "VideoSet",
                             .pageId = 508,
                             .paramType = 508,
                             .itemSize = 96,
                             .itemFields = kFields,
                             .ops = kOpQuery | kOpQueryChannel | kOpSet | kOpSetChannel,
                             .flags = kChannelBuffer,
                             .indexKey = nullptr};

class VideoSet : public CTablePage {
 public:
  VideoSet() : CTablePage(kLayout) {}
  using CTablePage::Set;
  using CTablePage::SetChannel;

  PageAnswer QueryChannel(const PageCall& call, int channel) override {
    PageAnswer answer = CTablePage::QueryChannel(call, channel);
    if (!answer.Ok()) return answer;
    Json::Value shown = ShowRecord(kChannelShown, ChannelRecord().data(), ChannelRecord().size());
    shown["sound"] = KxPlayGetPlayVolume();
    return shown;
  }

  int SetChannel(const PageCall& call, int channel, const Json::Value& param) override {
    if (!param.isObject() || !ChannelHeld(call, channel)) return ParamResultFailed;
    int64_t key = 0;
    if (!TakeInt(param.get("key", 0), key)) return ParamResultFailed;
    Json::Value write(Json::objectValue);
    write["flag"] = key == kFlagKey ? 1 : 0;
    for (const char* time : {"SunRiseTime", "SunSetTime"})
      if (param.isMember(time)) write[time] = param[time];
    FieldList fields = kNoValue;
    for (const KeyWrite& k : kKeys)
      if (k.key == key) {
        write["value"] = param.get(k.from, Json::Value());
        fields = k.fields;
      }
    if (key == kVolumeKey) {
      int64_t volume = 0;
      if (!TakeInt(param.get("Chroma", 0), volume)) return ParamResultFailed;
      KxPlaySetPlayVolume(static_cast<int>(volume));
    }
    return SetChannelFields(call, channel, write, fields);
  }
};

KX_REGISTER_PAGE(508, VideoSet);
}  // namespace KX_FILE_ID
}  // namespace
