// Region-of-interest encoding of the channels 0 to 2: eight rectangles with
// their quality settings, the stream type and the greatest frame rate. The
// answer is {"data":[...]}, one object per record and no "ch"; a write takes
// the same shape. Records the write does not name keep what the read showed.
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kEntries = 8;
constexpr uint32_t kFirstEntry = 8;
constexpr uint32_t kEntrySize = 24;

// "RoiIndex" is the entry's place in the record: shown as stored, written
// as the place whatever the request says.
Json::Value ShowIndex(const Field&, const uint8_t* at, const FieldCtx&) {
  return Json::Value(static_cast<Json::Int>(le::U8(at, 1, 0)));
}
bool TakeIndex(const Field&, const Json::Value&, uint8_t* at, const FieldCtx& ctx) {
  const size_t place = (static_cast<size_t>(at - ctx.record) - kFirstEntry) / kEntrySize;
  return le::PutU8(at, 1, 0, static_cast<uint8_t>(place));
}
constexpr FieldCodec kIndex{&ShowIndex, &TakeIndex};

// The rectangle is shown unsigned and taken signed or unsigned.
constexpr Field kEntry[] = {
    Custom("RoiIndex", 0, 1, kIndex),
    U8("RoiSwitch", 1),
    U8("IsAbsQp", 2),
    U8("ROILevel", 3),
    U8("ROIBgFrameRate", 4),
    U32("Rect_x", 8).AsBits32(),
    U32("Rect_y", 12).AsBits32(),
    U32("Rect_w", 16).AsBits32(),
    U32("Rect_h", 20).AsBits32(),
};

constexpr Field kFields[] = {
    U32("StreamType", 4).AsBits32(),
    Object("roi", kFirstEntry, kEntry).Array(kEntries, kEntrySize),
    U8("Maxfps", 200),
};

constexpr PageLayout kLayout{.name = "VideoRoi",
                             .pageId = 591,
                             .paramType = 591,
                             .itemSize = 208,
                             .itemFields = kFields,
                             .flags = kNoDefaults,
                             .indexKey = nullptr,
                             .queryChannels = 0x7};

class VideoRoi : public CTablePage {
 public:
  VideoRoi() : CTablePage(kLayout) {}

  using CTablePage::Set;
  PageAnswer Query(const PageCall& call, int bDefault) override {
    PageAnswer list = CTablePage::Query(call, bDefault);
    if (!list.Ok()) return list;
    if (Items().Count() == 0) return PageStatus::Err;  // a read with no record shows nothing
    Json::Value answer(Json::objectValue);
    answer["data"] = std::move(list).Value();
    return answer;
  }

  // Elements past the records read are not the device's and are passed by.
  int Set(const PageCall& call, const Json::Value& param) override {
    if (!param.isObject()) return ParamResultFailed;
    static constexpr char kData[] = "data";
    const Json::Value* data = param.find(kData, kData + sizeof kData - 1);
    if (data && !data->isNull() && !data->isArray()) return ParamResultFailed;
    Json::Value list(Json::arrayValue);
    if (data && data->isArray())
      for (Json::ArrayIndex i = 0; i < data->size() && i < Items().Count(); ++i) list.append((*data)[i]);
    return CTablePage::Set(call, list);
  }
};

KX_REGISTER_PAGE(591, VideoRoi);
}  // namespace KX_FILE_ID
}  // namespace
