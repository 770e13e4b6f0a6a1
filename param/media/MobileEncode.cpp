// Mobile stream encoding of every channel. Devices with bit 4 of their
// "PageControl" word keep it as area records (ParamType 704: an area, then
// the stream fields 20 bytes on); the others as stream records (572). Both
// forms show the device's video format as "TvSystem"; a write uses the form
// of the last read.
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "param/media/StreamEncode.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr size_t kPageControl = 416;
constexpr uint32_t kAreaForm = 1u << 4;
constexpr size_t kVideoFormat = 167;

constexpr auto kStreamFields = media::Join(media::StreamFields(0), std::array<Field, 2>{
                                                                       U8("VideoSwitch", 116),
                                                                       U8("AudioEncType", 117),
                                                                   });

// Area members take any integer and keep its low 16 bits, as they show
// signed: a negative value read back must not block the write.
constexpr Field kRect[] = {I16("x", 0).As(Take::Int64), I16("y", 2).As(Take::Int64), I16("w", 4).As(Take::Int64),
                           I16("h", 6).As(Take::Int64)};

constexpr auto kAreaFields = media::Join(media::StreamFields(20), std::array<Field, 6>{
                                                                      U8("VideoSwitch", 136),
                                                                      U8("AudioEncType", 137),
                                                                      U8("areaSwitch", 248),
                                                                      I16("res_w", 8).ReadOnly(),
                                                                      I16("res_h", 10).ReadOnly(),
                                                                      Object("rect", 12, kRect),
                                                                  });

constexpr PageLayout kStreamForm{.name = "MobileEncode",
                                 .pageId = 572,
                                 .paramType = 572,
                                 .itemSize = media::kStreamRecordSize,
                                 .itemFields = kStreamFields};
// The area form has no factory defaults: a defaults read shows the current values.
constexpr PageLayout kAreaFormLayout{.name = "MobileEncode",
                                     .pageId = 572,
                                     .paramType = 704,
                                     .itemSize = 256,
                                     .itemFields = kAreaFields,
                                     .flags = kNoDefaults};

class MobileEncode : public CParamBase {
 public:
  using CParamBase::Set;
  PageAnswer Query(const PageCall& call, int bDefault) override {
    m_bAreaForm = (call.DeviceInfoU32(kPageControl) & kAreaForm) != 0;
    CTablePage& form = Form();
    PageAnswer answer = form.Query(call, bDefault);
    if (!answer.Ok()) return answer;
    Json::Value list = std::move(answer).Value();
    const Json::Int tvSystem = call.DeviceInfoU8(kVideoFormat);
    for (Json::Value& element : list) element["TvSystem"] = tvSystem;
    return list;
  }

  int Set(const PageCall& call, const Json::Value& param) override {
    CTablePage& form = Form();
    return form.Set(call, param);
  }

 private:
  CTablePage& Form() { return m_bAreaForm ? m_area : m_stream; }
  bool m_bAreaForm = false;
  CTablePage m_stream{kStreamForm};
  CTablePage m_area{kAreaFormLayout};
};

KX_REGISTER_PAGE(572, MobileEncode);
}  // namespace KX_FILE_ID
}  // namespace
