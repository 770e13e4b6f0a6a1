// The device's general settings: date and time formats, the clock and
// daylight saving ("DSTSet"), the time server ("NtpSet"), language, video
// format, logout, wizard, watermark, and a site number with its service
// address, which a write changes only when it carries "SiteNumber".
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

Json::Value ShowByte(const Field&, const uint8_t* at, const FieldCtx&) { return Json::Value(at[0]); }
// A date byte: a four-digit year is kept as its last two digits.
bool TakeDateByte(const Field&, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  int64_t n = 0;
  if (!TakeInt(v, n)) return false;
  at[0] = static_cast<uint8_t>(n > 255 ? n - 2000 : n);
  return true;
}
constexpr FieldCodec kDateByte{&ShowByte, &TakeDateByte};

// The inner blocks' size words, set by every write.
Json::Value ShowNothing(const Field&, const uint8_t*, const FieldCtx&) { return Json::Value(); }
bool TakeSizeWord(const Field& f, const Json::Value&, uint8_t* at, const FieldCtx&) {
  return le::PutU32(at, 4, 0, static_cast<uint32_t>(f.arg));
}
constexpr FieldCodec kSizeWord{&ShowNothing, &TakeSizeWord};

constexpr uint32_t kDst = 8;  // "DSTSet" from the clock's year; offsets below are the record's
constexpr Field kDstFields[] = {
    U16("Year", 8 - kDst),
    U8("Month", 10 - kDst),
    U8("Day", 11 - kDst),
    U8("Hour", 12 - kDst),
    U8("Minute", 13 - kDst),
    U8("Second", 14 - kDst),
    U8("TimeMode", 16 - kDst),
    U8("DateMode", 17 - kDst),
    U8("Dst", 18 - kDst),
    U8("Offset", 19 - kDst),
    U8("DstMode", 20 - kDst),
    U8("StartMonth", 21 - kDst),
    U8("StartWeek", 22 - kDst),
    U8("StartWeekDay", 23 - kDst),
    U8("EndMonth", 24 - kDst),
    U8("EndWeek", 25 - kDst),
    U8("EndWeekDay", 26 - kDst),
    U8("StartSecond", 27 - kDst),
    U8("EndSecond", 28 - kDst),
    Custom("StartDate", 32 - kDst, 1, kDateByte).Array(3),
    U8("StartHour", 36 - kDst).Array(3),
    Custom("EndDate", 40 - kDst, 1, kDateByte).Array(3),
    U8("EndHour", 44 - kDst).Array(3),
};

constexpr uint32_t kNtp = 52;
constexpr Field kNtpFields[] = {
    U8("NtpIPAddr", 52 - kNtp),
    U8("UseNtp", 56 - kNtp),
    U8("TimeZone", 57 - kNtp),
    U32("SyncPeriod", 64 - kNtp).AsBits32(),
};

constexpr Field kFields[] = {
    Custom("DSTSize", 4, 4, kSizeWord).Arg(44).WriteOnly(),
    Object("DSTSet", kDst, kDstFields),
    Custom("NtpSize", 48, 4, kSizeWord).Arg(20).WriteOnly(),
    Object("NtpSet", kNtp, kNtpFields),
    U32("LanguageMask", 68).AsBits32(),
    U8("Language", 72),
    U8("VideoFormat", 73),
    U8("AutoLogout", 74),
    U8("DateMode", 76),
    U8("TimeMode", 77),
    U8("ShowWizard", 79),
    U8("hybirdEnable", 80).ReadOnly(),
    U8("vgaresolution", 81),
    U8("bIEChangeTime", 82).WriteOnly(),
    U8("PageBit", 83).ReadOnly(),
    U32("ExtendLanguageMask", 84).ReadOnly(),
    Text("NtpServAddr", 88, 64),
    U16("TimeZone_EX", 152),
    U8("WaterMark", 154),
    U8("FishOrFace", 155),
    U32("ClientAutoLogoutTime", 156).AsBits32(),
    // Both written together, only when the write carries "SiteNumber".
    U32("SiteNumber", 160).AsBits32().WhenPresent(),
    Text("ServiceUrl", 164, 128).WhenPresent(),
};

constexpr PageLayout kLayout{.name = "SysParamDst",
                             .pageId = 524,
                             .paramType = 524,
                             .form = Form::Buffers,
                             .wholeSize = 292,
                             .wholeFields = kFields};

class SysParamDst : public CTablePage {
 public:
  SysParamDst() : CTablePage(kLayout) {}
  using CTablePage::Set;
  int Set(const PageCall& call, const Json::Value& param) override {
    if (!param.isObject()) return CTablePage::Set(call, param);
    Json::Value gated = param;
    if (gated["SiteNumber"].isNull()) gated.removeMember("ServiceUrl");
    else if (gated["ServiceUrl"].isNull()) gated["ServiceUrl"] = "";
    return CTablePage::Set(call, gated);
  }
};

KX_REGISTER_PAGE(524, SysParamDst);
}  // namespace KX_FILE_ID
}  // namespace
