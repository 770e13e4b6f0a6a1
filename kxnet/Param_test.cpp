/*
 * Drives the parameter queries and writes through the public KxNet calls and checks both the
 * answers and what the device then holds. A Delivered travels as the request's user pointer and
 * gathers what the callbacks hand over, while the fixture's Query and Set build the requests. Most
 * checks compare those records with the device's starting values, with a later read, or with the
 * store and the captured writes. Injected results are used up by the next call they name, so each
 * must be set just before the call it is meant for.
 */
#include <cstring>
#include "kxnet/NetTestSupport.h"
#include "sdk/LeBytes.h"

using namespace kxnettest;

namespace {

using Record = std::vector<uint8_t>;

// What the callbacks of a record query delivered, in order.
struct Delivered {
  Record whole;
  std::vector<Record> items;
  std::thread::id thread;
  // The callbacks receive a bare pointer, so these two sizes serve both as the sizes requested and
  // as the number of bytes copied. Set them before the query.
  uint32_t itemSize = 16;
  // Zero makes Query pass no whole callback, so no common block is asked for.
  uint32_t wholeSize = 12;
  static void Whole(const void* data, void* user) {
    auto* d = static_cast<Delivered*>(user);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    d->whole.assign(p, p + d->wholeSize);
    d->thread = std::this_thread::get_id();
    // Holds only for a Delivered without items from an earlier successful query, so each such
    // query with a common block needs a fresh one.
    EXPECT_TRUE(d->items.empty()) << "the common block comes first";
  }
  static void Item(const void* data, void* user) {
    auto* d = static_cast<Delivered*>(user);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    d->items.emplace_back(p, p + d->itemSize);
    d->thread = std::this_thread::get_id();
  }
};

ChannelMask AllChannels() {
  ChannelMask m{};
  // The size must be exact: ReadMask refuses a mask whose Size differs from the structure's.
  m.Size = sizeof m;
  for (auto& w : m.Mask) w = 0xFFFFFFFF;
  return m;
}

ChannelMask OneChannel(int c) {
  ChannelMask m{};
  m.Size = sizeof m;
  // Channel 35, for example, sets bit 3 of word 1.
  m.Mask[c / 32] = 1u << (c % 32);
  return m;
}

class ParamTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    login = Login(recorder);
  }
  // A zero login handle stands for the fixture's own login. The item callback is always set, so
  // the mask is always read as a channel mask and never as a whole-block selector.
  int Query(Delivered& d, uint32_t type, const ChannelMask& mask, bool defaults = false, KxHandle who = 0) {
    ParamQueryRequest q{};
    q.ParamType = type;
    q.Channels = &mask;
    q.WholeSize = d.wholeSize;
    q.WholeCallback = d.wholeSize ? &Delivered::Whole : nullptr;
    q.ItemSize = d.itemSize;
    q.ItemCallback = &Delivered::Item;
    q.User = &d;
    KxHandle h = who ? who : login;
    return defaults ? KxNetQueryDefaultParam(h, &q, KXNET_DEFAULT_QUERY_ARG) : KxNetQueryParam(h, &q);
  }
  // Lays the records end to end, as WriteRecords expects: it steps from one to the next by each
  // record's own size word. An empty list becomes a null pointer with count 0, which is accepted,
  // and a null common block is left out of the write.
  int Set(uint32_t type, const Record* whole, const std::vector<Record>& items, KxHandle who = 0) {
    std::vector<uint8_t> flat;
    for (const Record& r : items) flat.insert(flat.end(), r.begin(), r.end());
    ParamSetRequest s{};
    s.ParamType = type;
    s.Whole = whole ? whole->data() : nullptr;
    s.Items = flat.empty() ? nullptr : flat.data();
    s.Count = static_cast<uint32_t>(items.size());
    return KxNetSetParam(who ? who : login, &s);
  }
  // Reads the word at offset 8, low byte first, so a test can change a small value by setting byte
  // 8 alone.
  static uint32_t Value(const Record& r) { return le::U32(r.data(), r.size(), 8); }

  Recorder recorder;
  KxHandle login = 0;
};

TEST_F(ParamTest, StoreRoundTripByTypeAndChannel) {
  Delivered all;
  ASSERT_EQ(1, Query(all, 500, AllChannels()));
  EXPECT_EQ(std::this_thread::get_id(), all.thread);  // during the call, on the caller's thread
  ASSERT_EQ(4u, all.items.size());
  for (uint32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(16u, le::U32(all.items[c].data(), 16, 0));  // own size first
    EXPECT_EQ(c, le::U8(all.items[c].data(), 16, 4));     // channel order
    EXPECT_EQ(7u, Value(all.items[c]));
  }
  EXPECT_EQ(12u, le::U32(all.whole.data(), 12, 0));
  EXPECT_EQ(99u, le::U32(all.whole.data(), 12, 4));

  // Write everything back with channel 2 and the common block changed.
  all.items[2][8] = 55;
  // Offset 4 leaves the size word at offset 0 intact; TakeRecord needs it to find the block's
  // length.
  le::PutU32(all.whole.data(), 12, 4, 1234);
  ASSERT_EQ(1, Set(500, &all.whole, all.items));

  Delivered two;
  ASSERT_EQ(1, Query(two, 500, OneChannel(2)));
  ASSERT_EQ(1u, two.items.size());
  EXPECT_EQ(55u, Value(two.items[0]));
  EXPECT_EQ(1234u, le::U32(two.whole.data(), 12, 4));
  Delivered three;
  ASSERT_EQ(1, Query(three, 500, OneChannel(3)));
  // Channel 3 was written back with its own value, so 7 shows that the change to channel 2 did not
  // spill over.
  EXPECT_EQ(7u, Value(three.items[0]));
  Record stored;
  ASSERT_TRUE(KxNetTestStoredRecord("10.1.1.1", 7000, 500, 2, false, stored));
  EXPECT_EQ(all.items[2], stored);

  // The bytes written are captured as sent.
  auto writes = KxNetTestWrites();
  ASSERT_EQ(1u, writes.size());
  EXPECT_EQ(500u, writes[0].paramType);
  EXPECT_EQ(all.whole, writes[0].whole);
  EXPECT_EQ(all.items, writes[0].items);
  EXPECT_EQ(1, writes[0].result);
}

TEST_F(ParamTest, ListsAreReplacedWhole) {
  Delivered d;
  d.wholeSize = 0;
  d.itemSize = 8;
  ASSERT_EQ(1, Query(d, 600, OneChannel(0)));  // a list ignores the mask
  ASSERT_EQ(2u, d.items.size());
  EXPECT_EQ(2u, le::U32(d.items[1].data(), 8, 4));
  Record extra(8, 0);
  le::PutU32(extra.data(), 8, 0, 8);
  le::PutU32(extra.data(), 8, 4, 3);
  d.items.push_back(extra);
  // Two records were read and one added, so three are sent. Appending them to the stored two would
  // give five in the read below.
  ASSERT_EQ(1, Set(600, nullptr, d.items));
  Delivered again;
  again.wholeSize = 0;
  again.itemSize = 8;
  ASSERT_EQ(1, Query(again, 600, AllChannels()));
  EXPECT_EQ(3u, again.items.size());
}

TEST_F(ParamTest, DefaultsAreTheFactoryValuesWhateverWasWritten) {
  Delivered cur;
  ASSERT_EQ(1, Query(cur, 500, AllChannels()));
  for (auto& item : cur.items) item[8] = 77;
  ASSERT_EQ(1, Set(500, nullptr, cur.items));
  Delivered def;
  ASSERT_EQ(1, Query(def, 500, AllChannels(), true));
  ASSERT_EQ(4u, def.items.size());
  for (auto& item : def.items) EXPECT_EQ(1u, Value(item));
  EXPECT_EQ(11u, le::U32(def.whole.data(), 12, 4));
  // Only the constant 217 asks for defaults.
  ParamQueryRequest q{};
  q.ParamType = 500;
  EXPECT_EQ(0, KxNetQueryDefaultParam(login, &q, 216));
}

TEST_F(ParamTest, BufferQueriesFillTheCallersBuffers) {
  uint8_t whole[12] = {};
  uint8_t items[3 * 16];
  // The buffer has room for three records but the request admits two, so the marker at byte 2 * 16
  // = 32 must survive.
  std::memset(items, 0xAB, sizeof items);
  ParamQueryExRequest q{};
  q.ParamType = 500;
  q.WholeBuffer = whole;
  q.WholeSize = sizeof whole;
  q.ItemBuffer = items;
  q.ItemSize = 16;
  q.ItemCount = 2;  // fewer than the device has: nothing beyond them
  ASSERT_EQ(1, KxNetQueryParamEx(login, &q));
  EXPECT_EQ(99u, le::U32(whole, 12, 4));
  // Byte 4 of the second record, at 16 + 4 = 20, holds its channel, 1.
  EXPECT_EQ(1, le::U8(items, sizeof items, 16 + 4));
  EXPECT_EQ(0xAB, items[32]);
  ASSERT_EQ(1, KxNetQueryDefaultParamEx(login, &q, KXNET_DEFAULT_QUERY_ARG));
  EXPECT_EQ(11u, le::U32(whole, 12, 4));
  q.ItemSize = 20;  // not the device's record size
  EXPECT_EQ(0, KxNetQueryParamEx(login, &q));
}

TEST_F(ParamTest, InjectedResultsAnswerWithoutTouchingTheDevice) {
  struct Case {
    const char* call;
    int result;
  } cases[] = {{"KxNetQueryParam", 0}, {"KxNetQueryParam", 2}, {"KxNetQueryDefaultParam", 2},
               {"KxNetSetParam", 0},   {"KxNetSetParam", 2},   {"KxNetQueryParamEx", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.result));
    KxNetTestInjectResult(c.call, c.result);
    Delivered d;
    int got;
    std::string name = c.call;
    if (name == "KxNetSetParam") {
      Record r(16, 0);
      // A well-formed record for channel 0 with value 5. Had the write gone through, the store
      // would show 5 instead of 7.
      le::PutU32(r.data(), 16, 0, 16);
      le::PutU32(r.data(), 16, 8, 5);
      got = Set(500, nullptr, {r});
      Record stored;
      ASSERT_TRUE(KxNetTestStoredRecord("10.1.1.1", 7000, 500, 0, false, stored));
      EXPECT_EQ(7u, Value(stored));
      // The write is captured even though its result was injected. The last entry is taken because
      // earlier cases leave theirs in the list.
      EXPECT_EQ(c.result, KxNetTestWrites().back().result);
    } else if (name == "KxNetQueryParamEx") {
      uint8_t items[4 * 16] = {};
      ParamQueryExRequest q{500, nullptr, nullptr, 0, items, 16, 4, 0};
      got = KxNetQueryParamEx(login, &q);
      // A copied record would put its size, 16, in this byte.
      EXPECT_EQ(0, items[0]);
    } else {
      got = Query(d, 500, AllChannels(), name == "KxNetQueryDefaultParam");
      EXPECT_TRUE(d.items.empty());
    }
    EXPECT_EQ(c.result, got);
  }
  // Injections are used up: the next call is real again.
  Delivered d;
  EXPECT_EQ(1, Query(d, 500, AllChannels()));
}

TEST_F(ParamTest, PartialDeliveryThenFailure) {
  // Two records are delivered before the call answers 0, so a failed answer does not mean that no
  // callback ran.
  KxNetTestInjectPartial("KxNetQueryParam", 2, 0);
  Delivered d;
  EXPECT_EQ(0, Query(d, 500, AllChannels()));
  EXPECT_FALSE(d.whole.empty());
  ASSERT_EQ(2u, d.items.size());
  EXPECT_EQ(1, le::U8(d.items[1].data(), 16, 4));

  // A buffer query fills the common block and as many records as allowed.
  KxNetTestInjectPartial("KxNetQueryParamEx", 1, 2);
  uint8_t whole[12] = {};
  uint8_t items[3 * 16];
  std::memset(items, 0xAB, sizeof items);
  ParamQueryExRequest q{500, nullptr, whole, sizeof whole, items, 16, 3, 0};
  EXPECT_EQ(2, KxNetQueryParamEx(login, &q));
  EXPECT_EQ(99u, le::U32(whole, 12, 4));
  EXPECT_EQ(0, le::U8(items, sizeof items, 4));
  // One record fills bytes 0 to 15; the marker at 16 shows that the second slot was left alone.
  EXPECT_EQ(0xAB, items[16]);

  KxNetTestInjectPartial("KxNetQueryTemporaryParam", 0, 0);
  TemporaryParamRequest t{};
  t.ParamType = 310;
  t.ItemSize = 408;
  t.ItemCallback = &Delivered::Item;
  Delivered found;
  // Must match t.ItemSize, since this request is built by hand and Item copies this many bytes
  // from each record.
  found.itemSize = 408;
  t.User = &found;
  EXPECT_EQ(0, KxNetQueryTemporaryParam(login, &t));
  EXPECT_TRUE(found.items.empty());
  // The injection was spent on the call before, so the same request now reaches the device.
  EXPECT_EQ(1, KxNetQueryTemporaryParam(login, &t));
  ASSERT_EQ(1u, found.items.size());
  EXPECT_EQ(192, found.items[0][4]);
  t.ItemSize = 400;
  EXPECT_EQ(0, KxNetQueryTemporaryParam(login, &t));
}

TEST_F(ParamTest, RightsOfTheAccount) {
  Recorder r;
  KxHandle viewer = Login(r, "viewer", "pw-view");
  Delivered d;
  ASSERT_EQ(1, Query(d, 500, AllChannels(), false, viewer));
  EXPECT_EQ(2, Set(500, nullptr, d.items, viewer));  // read-only account
  Delivered denied;
  denied.wholeSize = 0;
  denied.itemSize = 8;
  // An ordinary query passes a refusal on as 2; NotDone turns it into 0 for default and buffer
  // queries.
  EXPECT_EQ(2, Query(denied, 501, AllChannels(), false, viewer));
  EXPECT_TRUE(denied.items.empty());
  EXPECT_EQ(1, Query(denied, 501, AllChannels()));  // the admin may
  KxNetConnectionStop(&viewer);
}

TEST_F(ParamTest, MalformedRequestsFailWithoutChangingTheStore) {
  Delivered d;
  ASSERT_EQ(1, Query(d, 500, AllChannels()));
  Record good = d.items[0];
  // The good record comes first in the lists and would store 66 in channel 0. Reading 7 afterwards
  // shows that no leading part of a refused list was written.
  good[8] = 66;
  Record badSize = d.items[1];
  // A size of 0 is below the 4 bytes of the size word itself, so TakeRecord refuses the record and
  // SetParam fails before it looks up the link.
  le::PutU32(badSize.data(), 16, 0, 0);  // size word not set
  struct Case {
    const char* what;
    uint32_t type;
    std::vector<Record> items;
  } cases[] = {
      {"a record without its size", 500, {good, badSize}},
      {"more records than channels", 500, {good, good, good, good, good}},
      {"another record size", 500, {Record{8, 0, 0, 0, 0, 0, 0, 0}}},
      {"an unknown type", 999, {good}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(0, Set(c.type, nullptr, c.items));
    Record stored;
    ASSERT_TRUE(KxNetTestStoredRecord("10.1.1.1", 7000, 500, 0, false, stored));
    EXPECT_EQ(7u, Value(stored));
  }
  EXPECT_EQ(0, KxNetSetParam(login, nullptr));
  // A count of 2 without any records is refused before the null pointer is read.
  ParamSetRequest noItems{500, nullptr, nullptr, 2, 0};
  EXPECT_EQ(0, KxNetSetParam(login, &noItems));
  Delivered wrong;
  wrong.itemSize = 20;
  EXPECT_EQ(0, Query(wrong, 500, AllChannels()));
  ChannelMask bad = AllChannels();
  bad.Size = 32;
  EXPECT_EQ(0, Query(wrong, 500, bad));
  EXPECT_EQ(0, Query(d, 500, AllChannels(), false, 12345));  // no such login
}

TEST_F(ParamTest, NotLoggedInAnswersFailed) {
  KxNetTestDropLink(login, KXNET_STATUS_LINK_LOST);
  // The drop is reported through the status callback, so the test waits for that second status
  // before it queries.
  ASSERT_TRUE(recorder.WaitStatusCount(2));
  Delivered d;
  EXPECT_EQ(0, Query(d, 500, AllChannels()));
  // An empty write passes WriteRecords, so the failure comes from the missing link.
  EXPECT_EQ(0, Set(500, nullptr, {}));
}

TEST(ParamAutoTest, TheDemoDeviceMakesUpUnknownTypes) {
  // This test does not use the fixture, so it resets the shared test state itself, before and
  // after.
  KxNetTestReset();
  Recorder r;
  ConnectionParam p{};
  p.Address = "127.0.0.1";
  p.Port = 6000;
  p.UserName = "admin";
  p.Password = "admin123";
  p.User = &r;
  p.StatusCallback = &Recorder::Status;
  KxHandle h = KxNetConnectionStartEx(&p);
  // The login completes after the start call returns, so the query has to wait for its status.
  ASSERT_TRUE(r.WaitStatusCount(1));
  ASSERT_EQ(std::vector<int>{KXNET_STATUS_LOGGED_IN}, r.Statuses());
  Delivered d;
  d.itemSize = 40;
  d.wholeSize = 0;
  ChannelMask m = AllChannels();
  ParamQueryRequest q{4242, &m, 0, nullptr, 40, &Delivered::Item, &d, 0};
  ASSERT_EQ(1, KxNetQueryParam(h, &q));
  ASSERT_EQ(16u, d.items.size());
  // The last record carries the requested 40 bytes as its own size.
  EXPECT_EQ(40u, le::U32(d.items[15].data(), 40, 0));
  KxNetConnectionStop(&h);
  KxNetTestReset();
}

}  // namespace
