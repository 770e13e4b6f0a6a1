// Every table page of the registry, its case taken from its layout: what a
// read shows, written back unchanged, gives the device the bytes it
// delivered, for devices with 0, 1, 3 and 16 alarm outputs, and for the
// device kind that keeps the records under another type where the layout
// names one.
#include <gtest/gtest.h>

#include <memory>

#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;
using namespace pf;

namespace {

// The bits of each byte that survive a write of what was shown. A schedule
// kind that resets its slots rebuilds them from the kinds written back, so
// bits no writable kind of the table shows come back clear.
Bytes KeptBits(FieldList fields, size_t size) {
  Bytes kept(size, 0xFF);
  // A field written but never shown is written back as 0.
  for (const Field& f : fields)
    if (f.flags & kWriteOnly)
      for (uint32_t at = 0; at < f.Extent(); ++at) kept[f.offset + at] = 0;
  for (const Field& reset : fields) {
    if (reset.codec != &kWeekCodec || WeekForm::Unpack(reset.arg).write != SlotWrite::Reset) continue;
    uint32_t shown = 0;
    for (const Field& f : fields)
      if (f.codec == &kWeekCodec && f.offset == reset.offset && !(f.flags & kReadOnly))
        shown |= uint32_t{1} << WeekForm::Unpack(f.arg).bit;
    const uint32_t stride = WeekForm::Unpack(reset.arg).stride;
    for (uint32_t at = 0; at < reset.width; ++at)
      kept[reset.offset + at] &= static_cast<uint8_t>(shown >> (8 * (at % stride)));
  }
  return kept;
}

Bytes Masked(Bytes bytes, const Bytes& kept) {
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] &= kept[i];
  le::PutU32(bytes.data(), bytes.size(), 0, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// What survives a write of what was shown, beyond bits: a text reads up to
// its first zero and is written back padded with zeros, so the pattern's
// texts are letters and zeros; a week that resets its slots to a fill
// writes every slot it shows set as the fill.
void Readable(Bytes& record, FieldList fields) {
  for (const Field& f : fields) {
    for (uint32_t k = 0; k < (f.count ? f.count : 1); ++k) {
      uint8_t* at = record.data() + f.offset + size_t{k} * f.Step();
      if (f.kind == Kind::Text) {
        const uint32_t length = at[0] % (f.width + 1);
        for (uint32_t i = 0; i < f.width; ++i) at[i] = i < length ? static_cast<uint8_t>('a' + at[i] % 26) : 0;
      }
      if (f.codec == &kWeekCodec && WeekForm::Unpack(f.arg).fill)
        for (uint32_t i = 0; i < f.width; ++i) at[i] = at[i] ? WeekForm::Unpack(f.arg).fill : 0;
    }
  }
}

void RoundTrip(const PageLayout& layout, int outputs, int deviceKind) {
  const bool alt = layout.kindType.paramType && deviceKind == layout.kindType.deviceKind;
  const uint32_t type = alt ? layout.kindType.paramType : layout.paramType;
  const bool perChannel = layout.form == Form::Records;
  const int count = layout.form == Form::Buffers ? static_cast<int>(layout.itemCount) : layout.itemSize ? 3 : 0;
  Bytes kept(layout.itemSize, 0xFF);
  for (FieldList table : layout.views.empty() ? std::vector<FieldList>{layout.itemFields}
                                              : std::vector<FieldList>(layout.views.begin(), layout.views.end()))
    kept = Masked(kept, KeptBits(table, layout.itemSize));
  std::vector<Bytes> records;
  for (int i = 0; i < count; ++i) {
    records.push_back(Masked(Pattern(layout.itemSize, static_cast<uint32_t>(layout.pageId * 100 + i)), kept));
    for (FieldList table : layout.views.empty() ? std::vector<FieldList>{layout.itemFields}
                                                : std::vector<FieldList>(layout.views.begin(), layout.views.end()))
      Readable(records.back(), table);
  }
  Bytes whole;
  if (layout.wholeSize) {
    whole = Masked(Pattern(layout.wholeSize, static_cast<uint32_t>(layout.pageId)),
                   KeptBits(layout.wholeFields, layout.wholeSize));
    Readable(whole, layout.wholeFields);
  }
  paramtest::SimLogin sim(paramtest::DeviceProfile(Params({Param(type, records, whole, perChannel, layout.itemSize)}),
                                                   perChannel ? count : 1));
  SetAlarmOutputs(sim.Session(), static_cast<uint8_t>(outputs));
  sim.Session()->SetDeviceKindForTesting(deviceKind);
  std::unique_ptr<CParamBase> page = CPageRegistry::Global().Create(layout.pageId);
  ASSERT_TRUE(page);
  const PageAnswer answer = page->Query(sim.Call(), 0);
  ASSERT_TRUE(answer.Ok());
  // A write takes what the read shows, or its records where they stand
  // under a key of their own.
  const Json::Value& shown = answer.Value();
  // An answer event's value, written straight from the records where the
  // page does so, is the text of the tree.
  std::string tree = JsonWrite(shown);
  tree.pop_back();
  EXPECT_EQ(page->QueryForEvent(sim.Call()).ParamDataText(), tree);
  ASSERT_EQ(page->Set(sim.Call(), layout.recordsKey ? shown[layout.recordsKey] : shown), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].paramType, type);
  EXPECT_EQ(writes[0].items, layout.flags & kRecordsShownOnly ? std::vector<Bytes>() : records);
  const bool sendsWhole = layout.form != Form::Records || !(layout.flags & kWholeReadOnly);
  EXPECT_EQ(writes[0].whole, sendsWhole ? whole : Bytes());
  // A defaults read gives the same records here, and so the same answer.
  EXPECT_EQ(Text(page->Query(sim.Call(), 1)), JsonWrite(shown));
}

// Pages whose records hold what a patterned byte run cannot carry through
// an answer (floats shown to four decimals, indexes written by place, inner
// size words every write sets, a row count, names read to their first zero,
// texts inside objects, coordinates shown as 0 when negative);
// their own round trips (param/analytics/AnalyticsRoundTrip_test.cpp,
// param/alarm/AlarmPagesRoundTrip_test.cpp, param/system/SystemRoundTrip_test.cpp,
// param/network/NetRoundTrip_test.cpp, param/network/ServicePages_test.cpp)
// build sound records.
bool CarriesPatterns(int pageId) {
  for (int own : {725, 726, 591, 818, 524, 809, 804, 568})
    if (pageId == own) return false;
  return true;
}

TEST(TablePages, AReadWrittenBackUnchangedGivesTheDeviceItsOwnBytes) {
  int tables = 0;
  for (const CPageRegistry::Entry& entry : CPageRegistry::Global().Entries()) {
    std::unique_ptr<CParamBase> page = CPageRegistry::Global().Create(entry.pageId);
    auto* table = dynamic_cast<CTablePage*>(page.get());
    if (!table || !(table->Layout().ops & kOpQuery) || !(table->Layout().ops & kOpSet)) continue;
    if (!CarriesPatterns(entry.pageId)) continue;
    ++tables;
    const PageLayout& layout = table->Layout();
    std::vector<int> kinds = {0};
    if (layout.kindType.paramType) kinds.push_back(layout.kindType.deviceKind);
    for (int kind : kinds)
      for (int outputs : {0, 1, 3, 16}) {
        SCOPED_TRACE(std::string(entry.name) + " kind " + std::to_string(kind) + ", " + std::to_string(outputs) +
                     " outputs");
        RoundTrip(layout, outputs, kind);
      }
  }
  EXPECT_GT(tables, 0);
}

}  // namespace
