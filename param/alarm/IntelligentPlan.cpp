// The weekly schedules of the intelligent-analytics events of every channel
// ("Intelligent", face "AI_FD" and person "AI_PD"), kept in the schedule
// records of type 520 beside the record schedules. Where "Intelligent"
// lies depends on the device: bit 3 of the slot bytes on cameras of kind 6
// without the newer interfaces ("UiType" 50 or 52), else bit 0 of the slot
// words. Recorders of kind 4 have no face or person schedules: they show
// weeks of zeros and a write leaves those bits alone. The day keys end in
// "Low" and "Hi". A page that is only its table.
#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "param/record/RecPlanRecord.h"

using namespace pf;

namespace {
namespace KX_FILE_ID {

constexpr size_t kUiTypeAt = 234;
constexpr uint32_t kWordsFromBytes = recplan::kSlotWordsAt - recplan::kSlotBytesAt;
constexpr uint32_t kWeekBytes = kWeekDays * kDaySlots;  // the slot bytes; the words follow them

bool InSlotBytes(const FieldCtx& ctx) {
  const CTablePage* page = TablePageOf(ctx);
  if (!page || page->DeviceKindShown() != 6) return false;
  const uint8_t ui = page->DeviceInfoShown(kUiTypeAt);
  return ui != 50 && ui != 52;
}
bool HasAiWeeks(const FieldCtx& ctx) {
  const CTablePage* page = TablePageOf(ctx);
  return !page || page->DeviceKindShown() != 4;
}

// "Intelligent" in the form the device keeps it, both from the slot bytes.
constexpr Field kInBytes = Week("Intelligent", 0, {.bit = 3, .lowSuffix = true});
constexpr Field kInWords = Week("Intelligent", kWordsFromBytes, {.bit = 0, .stride = 4, .lowSuffix = true});
const Field& IntelligentForm(const FieldCtx& ctx) { return InSlotBytes(ctx) ? kInBytes : kInWords; }

Json::Value ShowIntelligent(const Field&, const uint8_t* at, const FieldCtx& ctx) {
  const Field& week = IntelligentForm(ctx);
  return kWeekCodec.show(week, at + week.offset, ctx);
}
bool TakeIntelligent(const Field&, const Json::Value& v, uint8_t* at, const FieldCtx& ctx) {
  const Field& week = IntelligentForm(ctx);
  return kWeekCodec.take(week, v, at + week.offset, ctx);
}
const FieldCodec kIntelligentCodec{&ShowIntelligent, &TakeIntelligent};

// The face and person weeks: zeros where the device has none.
Json::Value ShowAiWeek(const Field& f, const uint8_t* at, const FieldCtx& ctx) {
  if (HasAiWeeks(ctx)) return kWeekCodec.show(f, at, ctx);
  static const uint8_t kNone[4 * kWeekBytes] = {};
  return kWeekCodec.show(f, kNone, ctx);
}
bool TakeAiWeek(const Field& f, const Json::Value& v, uint8_t* at, const FieldCtx& ctx) {
  return kWeekCodec.take(f, v, at, ctx);
}
const FieldCodec kAiWeekCodec{&ShowAiWeek, &TakeAiWeek};

constexpr Field AiWeek(const char* key, uint8_t bit) {
  const WeekForm form{.bit = bit, .stride = 4, .lowSuffix = true};
  return Custom(key, recplan::kSlotWordsAt, form.DayBytes() * kWeekDays, kAiWeekCodec)
      .Arg(static_cast<intptr_t>(form.Packed()), key)
      .TakeIf(&HasAiWeeks);
}

constexpr Field kFields[] = {
    Custom("Intelligent", recplan::kSlotBytesAt, kWordsFromBytes + 4 * kWeekBytes, kIntelligentCodec),
    AiWeek("AI_FD", 1),
    AiWeek("AI_PD", 2),
};

// Other pages write these records too: a write reads them again first.
constexpr PageLayout kLayout{.name = "IntelligentPlan",
                             .pageId = 522,
                             .paramType = recplan::kParamType,
                             .itemSize = recplan::kRecordSize,
                             .itemFields = kFields,
                             .flags = kReadBeforeWrite | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
