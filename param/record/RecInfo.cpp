// The recording status of every channel, read only and always current. A
// record whose channel word is 0 carries no status: its element is {"ch"}.
#include <cstdio>

#include "param/ChannelPlace.h"
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

bool HasStatus(const FieldCtx& ctx) { return le::U32(ctx.record, ctx.size, 4) != 0; }

// Width and height as "1920 x 1080".
Json::Value ShowResolution(const Field&, const uint8_t* at, const FieldCtx&) {
  char text[32];
  std::snprintf(text, sizeof text, "%d x %d", le::U16(at, 4, 0), le::U16(at, 4, 2));
  return Json::Value(text);
}
constexpr FieldCodec kResolution{&ShowResolution, nullptr};

constexpr Field kFields[] = {
    U8("RecStatus", 8).ShowIf(HasStatus),
    U8("RecType", 9).ShowIf(HasStatus),
    U8("Fps", 10).ShowIf(HasStatus),
    U32("Bitrate", 12).ShowIf(HasStatus),
    Custom("Resolution", 16, 4, kResolution).ShowIf(HasStatus).ReadOnly(),
    U8("RecStreamMode", 20).ShowIf(HasStatus),
    U8("RecordSwitch", 21).ShowIf(HasStatus),
};

constexpr PageLayout kLayout{.name = "RecInfo",
                             .pageId = 702,
                             .paramType = 702,
                             .itemSize = 32,
                             .itemFields = kFields,
                             .ops = kOpQuery,
                             .flags = kNoDefaults};

// Elements with a status also carry their position as "ChnNo".
class RecInfo : public CTablePage {
 public:
  RecInfo() : CTablePage(kLayout) {}

  PageAnswer Query(const PageCall& call, int bDefault) override { return WithChnNo(CTablePage::Query(call, bDefault)); }
};

KX_REGISTER_PAGE(702, RecInfo);

}  // namespace KX_FILE_ID
}  // namespace
