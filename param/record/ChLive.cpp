// What the device draws over each channel's live video: names and their
// positions, date and time formats, multi-row text, watermark, font,
// alignment, colours and display switches.
#include "param/PageRegistry.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr int kColours = 4;
constexpr int kColourBytes = 4;

// "ColorArr": four colours of four bytes, as four arrays of four numbers.
// A missing colour or byte writes 0; colours and bytes beyond four are not
// the record's.
Json::Value ShowColours(const Field&, const uint8_t* at, const FieldCtx&) {
  Json::Value colours(Json::arrayValue);
  for (int j = 0; j < kColours; ++j) {
    Json::Value colour(Json::arrayValue);
    for (int b = 0; b < kColourBytes; ++b) colour.append(static_cast<Json::Int>(at[j * kColourBytes + b]));
    colours.append(std::move(colour));
  }
  return colours;
}

bool TakeColours(const Field&, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  if (!v.isNull() && !v.isArray()) return false;
  for (Json::ArrayIndex j = 0; j < kColours; ++j) {
    const Json::Value& colour = v.isArray() && j < v.size() ? v[j] : Json::Value::nullSingleton();
    if (!colour.isNull() && !colour.isArray()) return false;
    for (Json::ArrayIndex b = 0; b < kColourBytes; ++b) {
      int64_t n = 0;
      if (!TakeInt(colour.isArray() && b < colour.size() ? colour[b] : Json::Value::nullSingleton(), n)) return false;
      at[j * kColourBytes + b] = static_cast<uint8_t>(n);
    }
  }
  return true;
}
constexpr FieldCodec kColourCodec{&ShowColours, &TakeColours};

// Written in this order; "TimeMode" and "DateMode" share byte 58.
constexpr Field kFields[] = {
    U16("ChnNamePos_X", 8),
    U16("ChnNamePos_Y", 10),
    U16("DateTimePos_X", 12),
    U16("DateTimePos_Y", 14),
    Text("ChnName", 16, 40),
    U8("ChnNameFlag", 56),
    U8("PreviewTimeFlag", 57),
    Bits("TimeMode", 58, 0, 4),
    Bits("DateMode", 58, 4, 4),
    U8("FlickerCtrl", 59),
    U8("DisplayRule", 60),
    U8("Covert", 61),
    U8("Transparent", 62),
    U8("RecTimeFlag", 63),
    U8("AHD_QESwitch", 64),
    U8("NewNameFlag", 65).ReadOnly(),
    U8("ChnName2Enable", 66).ReadOnly(),
    U8("NewOsdLenEnable", 67).ReadOnly(),
    U8("NewChNameStrlen", 68).ReadOnly(),
    U8("signalStrength", 71).WhenPresent(),
    U8("ShowLiveFpsFlag", 70).WhenPresent(),
    Text("NewChName", 72, 128),
    U16("ChnNamePosX2", 200),
    U16("ChnNamePosY2", 202),
    U8("ShowChnNameFlag2", 208),
    Text("ChnName2", 216, 40),
    U32("MulitRowOsdPosX", 256).AsBits32(),
    U32("MulitRowOsdPosY", 260).AsBits32(),
    U8("ShowMulitRowOsdFlag", 969),
    U8("TypeAlignment", 970),
    U8("FontSize", 972),
    U8("WaterMark", 971),
    U16("WaterMaskPosX", 204),
    U16("WaterMaskPosY", 206),
    U8("ShowMulitRowOsdEnable", 968).ReadOnly(),
    Text("MulitRowOsdContent", 264, 64).Array(11),
    Text("MulitRowOsdContent2", 976, 64).Array(9),
    Custom("ColorArr", 1552, kColours* kColourBytes, kColourCodec),
};

constexpr PageLayout kLayout{.name = "ChLive",
                             .pageId = 573,
                             .paramType = 573,
                             .itemSize = 1696,
                             .itemFields = kFields,
                             .ops = kOpQuery | kOpQueryChannel | kOpSet,
                             .flags = kDefaultsNoRight | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
