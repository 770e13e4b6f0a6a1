// The channel, snapshot, output, audio and live-control pages of the
// registry: patterned records and blocks (texts zero-padded as a device's
// are) read, the answer written back unchanged, the same bytes on the
// device. A read-only page answers a write with done and sends nothing;
// the live controls go back one channel at a time.
#include <gtest/gtest.h>

#include "param/channel/ChannelTestSupport.h"

using namespace channeltest;
using namespace pf;

namespace {

constexpr int kChannels = 4;

TEST(ChannelPages, AReadWrittenBackGivesTheDeviceItsOwnBytes) {
  for (int pageId : {597, 701, 598, 807, 601, 581, 715}) {
    std::unique_ptr<CTablePage> probe = paramtest::NewTablePage(pageId);
    ASSERT_TRUE(probe);
    const PageLayout& layout = probe->Layout();
    SCOPED_TRACE(layout.name);
    const bool records = layout.form == Form::Records;
    std::vector<Bytes> items;
    for (int c = 0; records && c < kChannels; ++c) {
      items.push_back(PadTexts(layout.itemFields, Pattern(layout.itemSize, static_cast<uint32_t>(pageId * 10 + c))));
      le::PutU32(items.back().data(), layout.itemSize, 4, ChannelWord(c));
    }
    const Bytes block =
        records ? Bytes() : PadTexts(layout.wholeFields, Pattern(layout.wholeSize, static_cast<uint32_t>(pageId)));
    PageOnDevice d(pageId, Params({Param(layout.paramType, items, block, records, layout.itemSize)}),
                   records ? kChannels : 1);
    SetAnalogChannels(d.sim.Session(), kChannels);
    const PageAnswer answer = pageId == 715 ? d.page->QueryJson(d.Call(), Json::Value()) : d.page->Query(d.Call(), 0);
    ASSERT_TRUE(answer.Ok());
    const Json::Value& shown = answer.Value();
    if (records) { ASSERT_EQ(shown.size(), static_cast<Json::ArrayIndex>(kChannels)); }

    if (layout.ops & kOpSet) {
      ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
      const std::vector<KxNetTestWrite> writes = Writes();
      ASSERT_EQ(writes.size(), 1u);
      EXPECT_EQ(writes[0].paramType, layout.paramType);
      EXPECT_EQ(writes[0].items, items);
      EXPECT_EQ(writes[0].whole, block);
      continue;
    }
    // Read only, or written one channel at a time: the plain write sends nothing.
    EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
    EXPECT_TRUE(Writes().empty());
    if (!(layout.ops & kOpSetChannel)) continue;
    for (int c = 0; c < kChannels; ++c) {
      const PageAnswer one = d.page->QueryChannel(d.Call(), c);
      ASSERT_TRUE(one.Ok());
      EXPECT_EQ(one.Value(), shown[c]);
      ASSERT_EQ(d.page->SetChannel(d.Call(), c, one.Value()), ParamResultDone);
      EXPECT_EQ(Writes().back().items, std::vector<Bytes>{items[c]});
    }
  }
}

}  // namespace
