// The record schedule of a camera: the records of RecPlan with the kinds
// "Normal", "Motion", "Alarm", "Pir" and "Sound" and no smart settings. The
// answer shows each kind as a week of day objects; a write takes each kind
// as two flat arrays of seven numbers, "NormalLo" [7] and "NormalHi" [7],
// and changes only the page's own flags.
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "param/record/RecPlanRecord.h"

using namespace pf;
using namespace recplan;

namespace {
namespace KX_FILE_ID {

// One half of a kind's week as seven numbers, day 0 first: the low half
// (slots 0 to 31) or the high one (slots 32 to 47 in bits 0 to 15). A missing
// array or number clears its slots.
template <bool kHigh>
bool TakeHalves(const Field& f, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  if (!v.isNull() && !v.isArray()) return false;
  const WeekForm form = WeekForm::Unpack(f.arg);
  for (int d = 0; d < kWeekDays; ++d) {
    auto index = static_cast<Json::ArrayIndex>(d);
    uint32_t half = 0;
    if (!DayHalf(v.isArray() && index < v.size() ? v[index] : Json::Value::nullSingleton(), half)) return false;
    uint8_t* day = at + size_t{form.DayBytes()} * d;
    uint64_t mask = ReadDayMask(day, form);
    mask = kHigh ? DayMask(static_cast<uint32_t>(mask), half) : DayMask(half, static_cast<uint32_t>(mask >> 32));
    WriteDayMask(day, form, mask);
  }
  return true;
}

template <bool kHigh>
Json::Value ShowHalves(const Field& f, const uint8_t* at, const FieldCtx&) {
  const WeekForm form = WeekForm::Unpack(f.arg);
  Json::Value list(Json::arrayValue);
  for (int d = 0; d < kWeekDays; ++d) {
    uint64_t mask = ReadDayMask(at + size_t{form.DayBytes()} * d, form);
    list.append(static_cast<Json::UInt>(kHigh ? mask >> 32 : mask & 0xFFFFFFFFu));
  }
  return list;
}

constexpr FieldCodec kLowHalves{&ShowHalves<false>, &TakeHalves<false>};
constexpr FieldCodec kHighHalves{&ShowHalves<true>, &TakeHalves<true>};

constexpr Field Halves(const char* key, uint32_t offset, WeekForm form, const FieldCodec& codec) {
  return Custom(key, offset, form.DayBytes() * kWeekDays, codec).Arg(static_cast<intptr_t>(form.Packed())).WriteOnly();
}

// Each kind: its week as the answer shows it, its two flat halves as a
// write takes them.
constexpr Field kFields[] = {
    Week("Normal", kSlotBytesAt, ByteBit(0)).ReadOnly(),
    Halves("NormalLo", kSlotBytesAt, ByteBit(0), kLowHalves),
    Halves("NormalHi", kSlotBytesAt, ByteBit(0), kHighHalves),
    // Motion
    Week("Motion", kSlotBytesAt, ByteBit(1)).ReadOnly(),
    Halves("MotionLo", kSlotBytesAt, ByteBit(1), kLowHalves),
    Halves("MotionHi", kSlotBytesAt, ByteBit(1), kHighHalves),
    // Alarm
    Week("Alarm", kSlotBytesAt, ByteBit(2)).ReadOnly(),
    Halves("AlarmLo", kSlotBytesAt, ByteBit(2), kLowHalves),
    Halves("AlarmHi", kSlotBytesAt, ByteBit(2), kHighHalves),
    // Pir
    Week("Pir", kSlotBytesAt, ByteBit(7)).ReadOnly(),
    Halves("PirLo", kSlotBytesAt, ByteBit(7), kLowHalves),
    Halves("PirHi", kSlotBytesAt, ByteBit(7), kHighHalves),
    // Sound, in the slot words
    Week("Sound", kSlotWordsAt, WordBit(6)).ReadOnly(),
    Halves("SoundLo", kSlotWordsAt, WordBit(6), kLowHalves),
    Halves("SoundHi", kSlotWordsAt, WordBit(6), kHighHalves),
};

constexpr PageLayout kLayout{.name = "RecPlanIPC",
                             .pageId = 160825,
                             .paramType = kParamType,
                             .itemSize = kRecordSize,
                             .itemFields = kFields,
                             .flags = kReadBeforeWrite};

// Its write takes another shape than its answer gives, so the page is no
// table of the registry (whose pages write back what they show): it serves
// its reads and writes through a table page of its own.
class RecPlanIPC : public CParamBase {
 public:
  PageAnswer Query(const PageCall& call, int bDefault) override { return m_table.Query(call, bDefault); }
  int Set(const PageCall& call, const Json::Value& param) override { return m_table.Set(call, param); }

 private:
  CTablePage m_table{kLayout};
};

KX_REGISTER_PAGE(160825, RecPlanIPC);

}  // namespace KX_FILE_ID
}  // namespace
