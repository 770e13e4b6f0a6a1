// The cloud storage of one edition: a 196-byte common block (cloud kind,
// access token, switches) and one 164-byte item per channel. A read answers
// one element per item, each carrying the common keys; a write takes the
// common keys from the element that "curCh" of element 0 names. Without such
// an element nothing is sent: a block of zeros would wipe the token and
// switch the cloud off.
#include <cstring>

#include "param/PageRegistry.h"
#include "param/TablePage.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

// The common keys a write takes (the element "curCh" names gives them).
constexpr const char* kCommonKeys[] = {"CloudType",   "Dropboxtoken", "cloudEnable", "CloudOverwrite",
                                       "CloudStatus", "IntervalTime", "VideoType",   "ChnRecordEnable"};

constexpr Field kCommon[] = {
    U8(kCommonKeys[0], 4),
    Text(kCommonKeys[1], 5, 128),
    U8(kCommonKeys[2], 133),
    U8("HttpsEnable", 134).ReadOnly(),
    U8("SupportVideo", 135).ReadOnly(),
    U8("MaxChnRecNum", 136).ReadOnly(),
    U8(kCommonKeys[3], 137),
    U8(kCommonKeys[4], 138),
    U8(kCommonKeys[5], 139),
    U8(kCommonKeys[6], 140),
    U32(kCommonKeys[7], 164).Array(8).AsDouble(),
};

constexpr Field kChannel[] = {
    U32("ChannelMask", 4).Array(8).AsUInt(),
    Text("DriveName", 36, 64),
    U8("MotionEnable", 100),
    U8("VideoBKFormat", 101),
    U8("StreamType", 102),
    U8("RecordTime", 103),
    U8("MotionRecordEnable", 104),
    U8("IoAlamRecordEnable", 105),
    U8("PirRecordEnable", 106),
    U8("IntelRecordEnable", 107),
};

constexpr PageLayout kLayout{.name = "TorvaCloSto",
                             .pageId = 805,
                             .paramType = 805,
                             .itemSize = 164,
                             .wholeSize = 196,
                             .itemFields = kChannel,
                             .wholeFields = kCommon,
                             .flags = kWholeInRecords};

class TorvaCloSto : public CTablePage {
 public:
  TorvaCloSto() : CTablePage(kLayout) {}

  using CTablePage::Set;
  int Set(const PageCall& call, const Json::Value& param) override {
    // Only the items read are written, never more, and never none.
    if (!param.isArray() || param.empty() || Items().Empty() || param.size() > Items().Count())
      return ParamResultFailed;
    if (!param[0].isObject()) return ParamResultFailed;
    int64_t named = 0;
    if (!TakeUInt(param[0].get("curCh", Json::Value()), named)) return ParamResultFailed;
    if (named >= static_cast<int64_t>(param.size())) return ParamResultFailed;
    const Json::Value& source = param[static_cast<Json::ArrayIndex>(named)];
    if (!source.isObject()) return ParamResultFailed;
    // The engine writes the common block from element 0.
    Json::Value list = param;
    for (const char* key : kCommonKeys) {
      list[0].removeMember(key);
      const Json::Value* value = source.find(key, key + std::strlen(key));
      if (value) list[0][key] = *value;
    }
    return CTablePage::Set(call, list);
  }
};

KX_REGISTER_PAGE(805, TorvaCloSto);
}  // namespace KX_FILE_ID
}  // namespace
