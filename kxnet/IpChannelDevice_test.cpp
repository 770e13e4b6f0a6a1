// A simulated recorder's IP channels and camera search: records written with
// a channel selector land on the channel it names, and a search is answered
// only for the device's own key.
#include "kxnet/ChannelSelector.h"
#include "kxnet/NetTestSupport.h"
#include "sdk/LeBytes.h"

using namespace kxnettest;

namespace {

TEST(ChannelSelector, NamesOneChannelByBitOrByNumber) {
  struct Case {
    uint32_t selector;
    bool named;
    size_t channel;
  };
  // A single set bit names its position, so 32 is channel 5. With 0xFFFF in the upper half, the
  // lower half is the number, so 0xFFFF0028 is channel 40. No bit, two bits (3), and the number
  // form of channel 5 are all refused.
  const Case cases[] = {{1, true, 0},
                        {32, true, 5},
                        {0x80000000u, true, 31},
                        {0xFFFF0020u, true, 32},
                        {0xFFFF0028u, true, 40},
                        {0xFFFF00FFu, true, 255},
                        {0, false, 0},
                        {3, false, 0},
                        {0xFFFF0005u, false, 0}};
  for (const Case& c : cases) {
    // No case expects 999, so a selector that is accepted without setting the channel fails the
    // check below.
    size_t channel = 999;
    EXPECT_EQ(kxnet::ChannelOfSelector(c.selector, channel), c.named) << c.selector;
    if (c.named) { EXPECT_EQ(channel, c.channel) << c.selector; }
  }
}

// Logs in to a simulated recorder of 41 channels, numbered 0 to 40, whose profile places type 530
// records by selector and holds one search result. The helpers write, read back and search through
// the public calls; both kinds of reading collect their records in the same vector through Item.
class IpChannelDevice : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_EQ(1, KxNetTestAddProfile(Write(Parse(R"({
      "name": "ip channels", "address": "10.1.1.2", "port": 7000, "channels": 41,
      "accounts": [{"user": "admin", "password": "pw-admin", "admin": true}],
      "deviceInfo": {"UserKey": 4660},
      "params": [{"type": 530, "itemSize": 528, "channelAt": {"selector": true}}],
      "temporary": [{"type": 310, "itemSize": 408, "items": [[{"at": 4, "bytes": [192, 168, 1, 20]}]]}]
    })"))
                                         .c_str()))
        << KxNetTestProfileError();
    login = Start(recorder, "admin", "pw-admin", true, "10.1.1.2");
    // The first status must arrive before a test body uses the login; a failed assertion here
    // skips the body.
    ASSERT_TRUE(recorder.WaitStatusCount(1));
  }
  int WriteChannels(const std::vector<uint32_t>& selectors) {
    std::vector<uint8_t> items(528 * selectors.size(), 0);
    for (size_t i = 0; i < selectors.size(); ++i) {
      le::PutU32(items.data(), items.size(), 528 * i, 528);
      le::PutU32(items.data(), items.size(), 528 * i + 4, selectors[i]);
      // Marks each record by its place in the write, 10 for the first and 11 for the second, so a
      // read shows which one landed where.
      items[528 * i + 90] = static_cast<uint8_t>(10 + i);
    }
    ParamSetRequest set{};
    set.ParamType = 530;
    set.Items = items.data();
    set.Count = static_cast<uint32_t>(selectors.size());
    return KxNetSetParam(login, &set);
  }
  std::vector<std::vector<uint8_t>> Channels() {
    // The vector is shared with Search and Item only appends, so old records must go first.
    found.clear();
    itemSize = 528;
    ChannelMask all{};
    all.Size = sizeof all;
    for (uint32_t& w : all.Mask) w = 0xFFFFFFFF;
    ParamQueryRequest q{};
    q.ParamType = 530;
    q.Channels = &all;
    q.ItemSize = 528;
    q.ItemCallback = &IpChannelDevice::Item;
    q.User = this;
    EXPECT_EQ(1, KxNetQueryParam(login, &q));
    return found;
  }
  // The size is passed apart from the input so that a test can offer a key cut short.
  int Search(const void* input, uint32_t size) {
    found.clear();
    itemSize = 408;
    TemporaryParamRequest t{};
    t.ParamType = 310;
    t.Input = input;
    t.InputSize = size;
    t.ItemSize = 408;
    t.ItemCallback = &IpChannelDevice::Item;
    t.User = this;
    return KxNetQueryTemporaryParam(login, &t);
  }
  // The callback is a plain function, so the fixture travels in the user pointer. It is told no
  // length: itemSize must be set before the call that triggers it.
  static void Item(const void* data, void* user) {
    auto* self = static_cast<IpChannelDevice*>(user);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    self->found.emplace_back(p, p + self->itemSize);
  }
  Recorder recorder;
  KxHandle login = 0;
  std::vector<std::vector<uint8_t>> found;
  size_t itemSize = 0;
};

TEST_F(IpChannelDevice, RecordsLandOnTheChannelTheirSelectorNames) {
  ASSERT_EQ(1, WriteChannels({32, 0xFFFF0028u}));
  std::vector<std::vector<uint8_t>> channels = Channels();
  ASSERT_EQ(channels.size(), 41u);
  EXPECT_EQ(channels[5][90], 10);
  EXPECT_EQ(channels[40][90], 11);
  // Channel 0 stays untouched, which shows that records are not placed by their order in the
  // write.
  EXPECT_EQ(channels[0][90], 0);
  // A selector naming no single channel refuses the whole write.
  EXPECT_EQ(0, WriteChannels({1, 3}));
  // Selector 1 is valid and names channel 0, yet its marker 10 must not appear there, because
  // selector 3 in the same write is refused.
  EXPECT_EQ(Channels()[0][90], 0);
}

TEST_F(IpChannelDevice, ASearchIsAnsweredOnlyForTheDevicesOwnKey) {
  // 4660 is the UserKey in the profile. A wrong key, no key and the right key cut to two bytes
  // must all fail before the full four bytes succeed.
  const uint32_t key = 4660, other = 4661;
  EXPECT_EQ(0, Search(&other, 4));
  EXPECT_EQ(0, Search(nullptr, 0));
  EXPECT_EQ(0, Search(&key, 2));
  ASSERT_EQ(1, Search(&key, 4));
  ASSERT_EQ(found.size(), 1u);
  // The profile puts the address bytes at offset 4, so 192 comes first.
  EXPECT_EQ(found[0][4], 192);
}

}  // namespace
