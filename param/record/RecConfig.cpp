// The recording settings: one device-wide block (record mode, pack time,
// pre-record time, redundant recording), shown in every channel's element,
// and per channel the recording switches, the resolution offers read only
// and the encoding type.
#include "param/PageRegistry.h"
#include "param/TablePage.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr Field kByteItem[] = {U8("item", 0)};
constexpr Field kWordItem[] = {U16("item", 0)};
constexpr Field kRateItem[] = {U32("item", 0)};

// Eight resolution offers of 12 bytes from offset 12, all shown whatever
// "Num" says.
constexpr uint32_t kOffers = 12;
constexpr uint32_t kOfferSize = 12;

constexpr Field kFields[] = {
    U8("ChnCloseOrOpen", 8),
    U8("RecordStreamMode", 9),
    U8("PreRecSwitch", 10),
    U8("RecordAudioEnable", 11),
    Items("FrameRateMin", kOffers, kByteItem, 8, kOfferSize).ReadOnly(),
    Items("FrameRateMax", kOffers + 1, kByteItem, 8, kOfferSize).ReadOnly(),
    Items("ResolutionWidth", kOffers + 4, kWordItem, 8, kOfferSize).ReadOnly(),
    Items("ResolutionHight", kOffers + 6, kWordItem, 8, kOfferSize).ReadOnly(),
    Items("BitrateRange", kOffers + 8, kRateItem, 8, kOfferSize).ReadOnly(),
    U8("Num", 108).ReadOnly(),
    U8("ResolutionIndex", 109),
    U8("OffLineRecSwitch", 111),
    U8("EncTypeList", 113).ReadOnly(),
    U8("EncTypeVal", 114).WhenPresent(),
    U8("pageBit", 115).ReadOnly(),
};

// The block's keys are written from element 0 only when present: the write
// below puts there those of the element that "curCh" names.
constexpr const char* kBlockKeys[] = {"RecordMode", "PackTime", "PreRecordTime", "RedundanceRec"};
constexpr Field kBlockFields[] = {
    U8(kBlockKeys[0], 4).WhenPresent(),
    U8(kBlockKeys[1], 5).WhenPresent(),
    U8(kBlockKeys[2], 6).WhenPresent(),
    U8(kBlockKeys[3], 7).WhenPresent(),
};

constexpr PageLayout kLayout{.name = "RecConfig",
                             .pageId = 519,
                             .paramType = 519,
                             .itemSize = 116,
                             .wholeSize = 8,
                             .itemFields = kFields,
                             .wholeFields = kBlockFields,
                             .flags = kWholeInRecords};

// The block comes from the element that "curCh" of element 0 names (a key
// it lacks writes 0). With no such element the block stays as read, as it
// does for an empty list.
class RecConfig : public CTablePage {
 public:
  RecConfig() : CTablePage(kLayout) {}

  int Set(const PageCall& call, const Json::Value& param) override {
    if (!param.isArray() || param.empty() || !param[0].isObject()) return CTablePage::Set(call, param);
    int64_t named = 0;
    if (!TakeUInt(param[0].get("curCh", Json::Value()), named)) return ParamResultFailed;
    Json::Value list = param;
    const bool found = named < static_cast<int64_t>(param.size());
    const Json::Value& source = found ? param[static_cast<Json::ArrayIndex>(named)] : Json::Value::nullSingleton();
    for (const char* key : kBlockKeys) {
      list[0].removeMember(key);
      if (!found) continue;
      const Json::Value& value = source.isObject() ? source.get(key, Json::Value()) : Json::Value::nullSingleton();
      list[0][key] = value.isNull() ? Json::Value(0) : value;
    }
    return CTablePage::Set(call, list);
  }
};

KX_REGISTER_PAGE(519, RecConfig);

}  // namespace KX_FILE_ID
}  // namespace
