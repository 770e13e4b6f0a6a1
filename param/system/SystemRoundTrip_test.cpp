// Every system page that is a table: what a read shows, written back
// unchanged, gives the device the bytes it delivered (every byte with its
// top bit set), and a defaults read answers in the same shape.
#include <gtest/gtest.h>

#include "param/TablePage.h"
#include "param/system/SystemTestSupport.h"

using namespace systest;
using namespace pf;

namespace {

// The general settings carry texts (written cleared after their end), inner
// size words every write sets and a byte a write takes from a key no read
// shows: their bytes are made as a write leaves them.
Bytes SoundGeneralSettings(Bytes r) {
  le::PutU32(r.data(), r.size(), 4, 44);
  le::PutU32(r.data(), r.size(), 48, 20);
  r[82] = 0;
  le::PutText(r.data(), r.size(), 88, 64, "pool.example\xC3\xA9");
  le::PutText(r.data(), r.size(), 164, 128, "https://service.example/\xC3\xA9");
  return r;
}

// The PTZ schedule keeps the tasks' eight bits of each slot word: a write
// clears the rest.
Bytes SoundPtzSchedule(FieldList, Bytes r) {
  for (size_t at = 8; at < 1352; ++at)
    if ((at - 8) % 4) r[at] = 0;
  return r;
}

struct Row {
  int pageId;
  Bytes (*sound)(Bytes);
  Bytes (*soundItem)(FieldList, Bytes) = nullptr;  // the records, as sound does the block
};
const Row kRows[] = {{503, nullptr},
                     {504, nullptr},
                     {510, nullptr},
                     {524, &SoundGeneralSettings},
                     {525, nullptr},
                     {556, nullptr},
                     {505, nullptr, &PadTexts},
                     {822, nullptr},
                     {868, nullptr, &SoundPtzSchedule}};

TEST(SystemRoundTrip, AReadWrittenBackUnchangedGivesTheDeviceItsOwnBytes) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.pageId);
    std::unique_ptr<CParamBase> probe = CPageRegistry::Global().Create(row.pageId);
    auto* table = dynamic_cast<CTablePage*>(probe.get());
    ASSERT_TRUE(table);
    const PageLayout& layout = table->Layout();
    const bool records = layout.form == Form::Records;
    std::vector<Bytes> items;
    for (int i = 0; records && i < 3; ++i) {
      items.push_back(TopBits(Pattern(layout.itemSize, row.pageId * 10 + i)));
      if (row.soundItem) items.back() = row.soundItem(layout.itemFields, items.back());
    }
    Bytes whole;
    if (layout.wholeSize) whole = TopBits(Pattern(layout.wholeSize, row.pageId));
    if (row.sound) whole = row.sound(whole);
    Device device(row.pageId, Params({Param(layout.paramType, items, whole, records, layout.itemSize)}), {}, 3);
    const PageAnswer shown = device.page->Query(device.Call(), 0);
    ASSERT_TRUE(shown.Ok());
    ASSERT_EQ(device.page->Set(device.Call(), shown.Value()), ParamResultDone);
    std::vector<KxNetTestWrite> writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].paramType, layout.paramType);
    EXPECT_EQ(writes[0].whole, whole);
    EXPECT_EQ(writes[0].items, layout.flags & kRecordsShownOnly ? std::vector<Bytes>() : items);
    EXPECT_EQ(Text(device.page->Query(device.Call(), 1)), JsonWrite(shown.Value()));
  }
}

}  // namespace
