// Names and status of the channels (96 bytes per channel). The device's
// "AnalogChNum" says how many of the delivered records are analog channels:
// only those are shown and only their status is written, while every record
// read goes back to the device. The count is read anew at every use.
#include <algorithm>

#include "param/PageRegistry.h"
#include "param/TablePage.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr size_t kAnalogChNumAt = 245;

constexpr Field kFields[] = {
    Text("ChnName", 8, 20).ReadOnly(),
    U8("Status", 28),
    U8("NewNameFlag", 31).ReadOnly(),
    Text("ExtendChnNameMask", 32, 64).ReadOnly(),
};

constexpr PageLayout kLayout{
    .name = "AnalogCh", .pageId = 597, .paramType = 597, .itemSize = 96, .itemFields = kFields};

Json::Value FirstOf(const Json::Value& list, size_t n) {
  Json::Value out(Json::arrayValue);
  for (Json::ArrayIndex i = 0; i < list.size() && i < n; ++i) out.append(list[i]);
  return out;
}

class AnalogCh : public CTablePage {
 public:
  AnalogCh() : CTablePage(kLayout) {}
  using CTablePage::Set;
  using CTablePage::SetChannel;

  PageAnswer Query(const PageCall& call, int bDefault) override {
    PageAnswer answer = CTablePage::Query(call, bDefault);
    if (!answer.Ok()) return answer;
    return FirstOf(answer.Value(), AnalogChannels(call));
  }

  // Elements past the analog channels, or past the records read, are
  // passed by; the records they would name go back as read.
  int Set(const PageCall& call, const Json::Value& param) override {
    if (!param.isArray()) return CTablePage::Set(call, param);
    return CTablePage::Set(call, FirstOf(param, std::min(AnalogChannels(call), Items().Count())));
  }

 private:
  static size_t AnalogChannels(const PageCall& call) { return call.DeviceInfoU8(kAnalogChNumAt); }
};

KX_REGISTER_PAGE(597, AnalogCh);
}  // namespace KX_FILE_ID
}  // namespace
