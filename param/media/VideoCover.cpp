// Privacy masks of every channel: the switch, up to eight rectangles or a
// grid of cells (the device's mask mode says which), four further
// rectangles and the mosaic level. A page that is only its table.
#include <vector>

#include "param/PageRegistry.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

enum Mode : uint8_t { kRectangles = 0, kGrid = 1 };

// The mask mode: bits 2-3 of byte 8. The device sets it; a write keeps it.
uint8_t MaskMode(const FieldCtx& ctx) { return (le::U8(ctx.record, ctx.size, 8) >> 2) & 3; }
bool RegionShown(const FieldCtx& ctx) { return MaskMode(ctx) <= kGrid; }
bool InRectangles(const FieldCtx& ctx) { return MaskMode(ctx) == kRectangles; }
bool InGrid(const FieldCtx& ctx) { return MaskMode(ctx) == kGrid; }

// The region at 12 holds the rectangles or the grid. Both keys show while the
// mode is one of the two, the form of the other mode as zeros.
Json::Value ShowRegion(const Field& f, const uint8_t* at, const FieldCtx& ctx) {
  std::vector<uint8_t> zeros;
  if (MaskMode(ctx) != f.arg) {
    zeros.assign(f.width, 0);
    at = zeros.data();
  }
  Json::Value form(Json::objectValue);
  ShowFields(f.Members(), at, f.width, ctx, form);
  return form[f.key];
}

bool TakeRegion(const Field& f, const Json::Value& v, uint8_t* at, const FieldCtx& ctx) {
  Json::Value form(Json::objectValue);
  form[f.key] = v;
  return TakeFields(f.Members(), form, at, f.width, ctx);
}

constexpr FieldCodec kRegion{&ShowRegion, &TakeRegion};

// One form of the region: `inner` (one list at offset 0, under the same key)
// in its mode's bytes.
template <size_t N>
constexpr Field Region(const Field (&inner)[N], Mode mode, CondFn written) {
  Field f = Custom(inner[0].key, 12, 192, kRegion).Arg(mode).ShowIf(RegionShown).TakeIf(written);
  f.sub = inner;
  f.subCount = N;
  return f;
}

constexpr Field kArea[] = {I32("CoverSwitch", 4), I32("x", 8), I32("y", 12), I32("w", 16), I32("h", 20)};
// Rectangles are written as far as the list goes; entries past the room are not the record's.
constexpr Field kRectangles8[] = {Object("VideoCoverArea", 0, kArea).Array(8, 24).Given()};
constexpr Field kGrid48[] = {U8("regionSonix", 0).Array(48).AsUInt()};

constexpr Field kFields[] = {
    Bits("VideoCoverSwitch", 8, 0, 2),
    Bits("ShelterMode", 8, 2, 2).ReadOnly(),
    U8("VideoCoverNum", 9).ReadOnly(),
    U8("mosaicLevel", 11).AsUInt().WhenPresent(),
    Region(kRectangles8, kRectangles, InRectangles),
    Region(kGrid48, kGrid, InGrid),
    Object("VideoCoverArea2", 204, kArea).Array(4, 24).Given().WhenPresent(),
    U32("resWidth", 300).ReadOnly(),
    U32("resHeight", 304).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "VideoCover",
                             .pageId = 509,
                             .paramType = 509,
                             .itemSize = 308,
                             .itemFields = kFields,
                             .ops = kOpQuery | kOpQueryChannel | kOpSet,
                             .flags = kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
