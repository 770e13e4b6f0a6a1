// What each channel is (160 bytes per channel, read only): its alias, its
// status, whether it detects motion and masks, and a line for each of its
// three streams. A record whose channel word is 0 describes no channel and
// shows only its place. There are no factory defaults: a defaults read
// shows the current values.
#include <cstdio>

#include "param/ChannelPlace.h"
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kStreamBitsAt = 10;
constexpr uint32_t kStreamEnd = 83;  // past the last frame rate

bool DescribesAChannel(const FieldCtx& ctx) { return le::U32(ctx.record, ctx.size, 4) != 0; }

// Stream `arg` (0 main, 1 sub, 2 mobile): "W x H,FFps,BKbps" when the
// channel has it, else 0. `at` is the record's start.
Json::Value ShowStream(const Field& f, const uint8_t* at, const FieldCtx&) {
  const auto k = static_cast<uint32_t>(f.arg);
  if (!((le::U8(at, f.width, kStreamBitsAt) >> k) & 1u)) return Json::Value(0);
  char text[64];
  std::snprintf(text, sizeof text, "%d x %d,%dFps,%dKbps", le::U16(at, f.width, 48 + 2 * k),
                le::U16(at, f.width, 56 + 2 * k), le::U8(at, f.width, 80 + k), le::I32(at, f.width, 64 + 4 * k));
  return Json::Value(text);
}
constexpr FieldCodec kStream{&ShowStream, nullptr};

constexpr Field Shown(Field f) { return f.ReadOnly().ShowIf(&DescribesAChannel); }

constexpr Field kFields[] = {
    Shown(U8("ChnStatus", 8)),
    Shown(Bits("MotionDetection", 9, 0, 1)),
    Shown(Bits("PrivacyZone", 9, 1, 1)),
    Shown(Text("ChnAlias", 12, 36)),
    Shown(Custom("Mainstream", 0, kStreamEnd, kStream).Arg(0)),
    Shown(Custom("Substream", 0, kStreamEnd, kStream).Arg(1)),
    Shown(Custom("Mobilestream", 0, kStreamEnd, kStream).Arg(2)),
    Shown(U8("NewChnAliasFlag", 95)),
    Shown(Text("ExtendChnAliasMask", 96, 64)),
};

constexpr PageLayout kLayout{.name = "ChnInfo",
                             .pageId = 701,
                             .paramType = 701,
                             .itemSize = 160,
                             .itemFields = kFields,
                             .ops = kOpQuery,
                             .flags = kNoDefaults};

class ChnInfo : public CTablePage {
 public:
  ChnInfo() : CTablePage(kLayout) {}

  PageAnswer Query(const PageCall& call, int bDefault) override { return WithChnNo(CTablePage::Query(call, bDefault)); }
};

KX_REGISTER_PAGE(701, ChnInfo);
}  // namespace KX_FILE_ID
}  // namespace
