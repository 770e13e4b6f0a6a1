// Autofocus and power mode of every channel (32 bytes per channel). The
// whole read shows no channel number; a one-channel read shows it as "chn".
// There are no factory defaults.
#include "param/PageRegistry.h"
#include "param/TablePage.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr Field kFields[] = {U8("AFMode", 8), U8("PowerMode", 9), U8("TDNAFSwitch", 10)};

constexpr PageLayout kLayout{.name = "UserAF",
                             .pageId = 714,
                             .paramType = 714,
                             .itemSize = 32,
                             .itemFields = kFields,
                             .ops = kOpQuery | kOpQueryChannel | kOpSet | kOpSetChannel,
                             .flags = kNoDefaults | kChannelBuffer,
                             .indexKey = nullptr};

class UserAF : public CTablePage {
 public:
  UserAF() : CTablePage(kLayout) {}
  PageAnswer QueryChannel(const PageCall& call, int channel) override {
    PageAnswer answer = CTablePage::QueryChannel(call, channel);
    if (!answer.Ok()) return answer;
    Json::Value shown = std::move(answer).Value();
    shown["chn"] = channel;
    return shown;
  }
};

KX_REGISTER_PAGE(714, UserAF);
}  // namespace KX_FILE_ID
}  // namespace
