// The custom stream protocol page and the two IP filter pages: round trips,
// what each write sends, keeps and refuses.
#include <gtest/gtest.h>

#include "param/network/NetTestSupport.h"

using namespace nettest;

namespace {

// A device serving `type` as a list of records (and a common block).
struct ListDevice : NetDevice {
  // The page id doubles as the parameter type, which fits all three pages here: 547, 589 and 863.
  ListDevice(int pageId, const std::vector<Bytes>& items, const Bytes& whole = {}, size_t itemSize = 0)
      : NetDevice(pageId, Params({Param(static_cast<uint32_t>(pageId), items, whole, false, itemSize)})) {}
  // A read that is not Ok is recorded as a failure but does not stop the test. Most tests call
  // this before Set, because the pages write back what their last read left held.
  Json::Value Read(int bDefault = 0) {
    PageAnswer answer = page->Query(sim->Call(), bDefault);
    EXPECT_TRUE(answer.Ok());
    return answer.Value();
  }
  // Gives the records of the last write. No write at all and a write without records both give an
  // empty vector, so a test that must tell them apart looks at the writes themselves.
  std::vector<Bytes> SentItems() {
    return KxNetTestWrites().empty() ? std::vector<Bytes>() : KxNetTestWrites().back().items;
  }
};

// 589: the texts end within their fields, so that what is shown is all they hold.
Bytes Protocol(uint32_t seed) {
  Bytes r = HighPattern(284, seed);
  // The pattern is cleared before the text goes in, otherwise its bytes would follow the text
  // within the field. The last field ends at 164 + 120 = 284, exactly the record's end. Seed 2
  // puts "p2-36" at offset 36.
  for (auto [at, width] : {std::pair<size_t, size_t>{12, 16}, {36, 120}, {164, 120}}) {
    std::fill(r.begin() + at, r.begin() + at + width, 0);
    PutText(r, at, width, "p" + std::to_string(seed) + "-" + std::to_string(at));
  }
  return r;
}

// 547: the used entries first, then empty ones.
Bytes Entry(std::vector<uint8_t> ip, uint8_t enable, uint32_t seed) {
  Bytes r = HighPattern(16, seed);
  // A shorter address is filled up with zeros. Bytes 0 to 7 and 13 to 15 keep the pattern, so a
  // write that disturbs them shows up in a comparison.
  for (size_t k = 0; k < 4; ++k) r[8 + k] = k < ip.size() ? ip[k] : 0;
  r[12] = enable;
  return r;
}

std::vector<Bytes> Entries(size_t used, size_t total) {
  std::vector<Bytes> r;
  for (size_t i = 0; i < total; ++i)
    r.push_back(i < used ? Entry({10, 0, 0, static_cast<uint8_t>(i + 1)}, 1, static_cast<uint32_t>(i))
                         : Entry({0, 9, 9, 9}, 1, static_cast<uint32_t>(i)));
  return r;
}

TEST(IPPages, AReadWrittenBackUnchangedGivesTheDeviceItsOwnBytes) {
  struct Row {
    const char* name;
    int pageId;
    std::vector<Bytes> items;
    Bytes whole;
  };
  Bytes filterList = HighPattern(5136, 863);
  const std::vector<Bytes> protocols = {Protocol(1), Protocol(2), Protocol(3)};
  const Row rows[] = {
      {"ProManage", 589, protocols, {}},
      // Every entry used, so that the write empties none.
      {"IPFilter", 547, Entries(4, 4), HighPattern(8, 547)},
      {"IPFilterList", 863, {}, filterList},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ListDevice d(row.pageId, row.items, row.whole);
    Json::Value shown = d.Read();
    ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
    const std::vector<KxNetTestWrite> writes = KxNetTestWrites();
    // One write per row also relies on the write log starting afresh with each device.
    ASSERT_EQ(writes.size(), 1u);
    // Set puts the entry size, 16, into bytes 0 to 3 of each filter entry, so equality also needs
    // the test records to carry that size there.
    EXPECT_EQ(writes[0].items, row.items);
    EXPECT_EQ(writes[0].whole, row.whole);
  }
}

// Follows one device through a partial write, a second read, an empty write and two refusals. Each
// step starts from the list the step before it left, so their order matters.
TEST(ProManage, ListsAndWritesEveryProtocol) {
  std::vector<Bytes> eight;
  for (uint32_t i = 0; i < 8; ++i) eight.push_back(Protocol(i));
  ListDevice d(589, eight);
  Json::Value list = d.Read();
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list[7]["ch"], 7);
  EXPECT_EQ(list[0].size(), 12u);
  // One element changes the first record; all eight are sent.
  ASSERT_EQ(
      d.page->Set(d.Call(), J(R"([{"ProtocolName":"01234567890123456789","MainPort":-1,"MainSourcePath":"/live"}])")),
      ParamResultDone);
  std::vector<Bytes> sent = d.SentItems();
  ASSERT_EQ(sent.size(), 8u);
  // Records 1 to 7 had no element in the JSON and must go back byte for byte as they were read.
  EXPECT_EQ(std::vector<Bytes>(sent.begin() + 1, sent.end()), std::vector<Bytes>(eight.begin() + 1, eight.end()));
  // The name has 20 characters and the field 16 bytes, so the last four are cut and no terminator
  // is left.
  EXPECT_EQ(TextAt(sent[0], 12, 16), "0123456789012345");
  EXPECT_EQ(U32At(sent[0], 28), 0xFFFFFFFFu);
  EXPECT_EQ(TextAt(sent[0], 164, 120), "");  // "SubSourcePath" missing
  EXPECT_EQ(sent[0][8], 0);
  // -1 reads back as 4294967295, and that is saved again.
  Json::Value again = d.Read();
  EXPECT_EQ(again[0]["MainPort"].asUInt(), 0xFFFFFFFFu);
  ASSERT_EQ(d.page->Set(d.Call(), again), ParamResultDone);
  EXPECT_EQ(U32At(d.SentItems()[0], 28), 0xFFFFFFFFu);
  // An empty array sends the held list unchanged; nine elements are refused.
  ASSERT_EQ(d.page->Set(d.Call(), J("[]")), ParamResultDone);
  EXPECT_EQ(d.SentItems().size(), 8u);
  // Counted after the accepted writes, so that the two refusals below can be shown to add none.
  const size_t writes = KxNetTestWrites().size();
  EXPECT_EQ(d.page->Set(d.Call(), J("[{},{},{},{},{},{},{},{},{}]")), ParamResultFailed);
  EXPECT_EQ(d.page->Set(d.Call(), Json::Value()), ParamResultFailed);
  EXPECT_EQ(KxNetTestWrites().size(), writes);
}

TEST(ProManage, ADefaultsReadAnsweredNoRightStillShowsTheList) {
  ListDevice d(589, {Protocol(1), Protocol(2)});
  // The records arrive although the call answers no right, and this page still shows them. The
  // address filter differs: its Read turns the same answer into NoRight.
  KxNetTestInjectPartial("KxNetQueryDefaultParam", 2, 2);
  Json::Value list = d.Read(1);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 1);
}

// Read stops counting at the first entry whose first address byte is 0, and both "Count" and
// "IpInfo" come from that one count.
TEST(IPFilter, CountsTheUsedEntriesUpToTheFirstEmptyOne) {
  struct Case {
    const char* name;
    std::vector<Bytes> entries;
    int count;
  };
  std::vector<Bytes> gap = Entries(3, 32);
  gap[0][8] = 0;  // the first entry empty, later ones used
  const Case cases[] = {
      {"three of 32", Entries(3, 32), 3}, {"all of 4", Entries(4, 4), 4}, {"the first empty", gap, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes head = Sized(8);
    head[4] = 1;
    ListDevice d(547, c.entries, head);
    Json::Value shown = d.Read();
    EXPECT_EQ(shown["Count"], c.count);
    EXPECT_EQ(shown["FilterSwitch"], 1);
    // The key comes into being with the first appended entry, so an empty table has no "IpInfo" at
    // all rather than an empty array.
    EXPECT_EQ(shown.isMember("IpInfo"), c.count > 0);
    if (c.count > 0) {
      EXPECT_EQ(shown["IpInfo"].size(), static_cast<Json::ArrayIndex>(c.count));
      EXPECT_EQ(shown["IpInfo"][0], J(R"({"Enable":1,"IPAddr_0":10,"IPAddr_1":0,"IPAddr_2":0,"IPAddr_3":1})"));
    }
  }
}

TEST(IPFilter, QueryJsonChoosesTheChannelsRead) {
  ListDevice d(547, Entries(1, 2), Sized(8));
  struct Case {
    const char* request;
    int64_t mask;  // -1: no call
  };
  // A "ch" of 0 or a missing one asks for channels 0 to 15, another number for all of them. A
  // request that is no object is refused before the device is called. The masks are held in 64
  // bits so that 0xFFFFFFFF stays apart from -1.
  const Case cases[] = {
      {R"({"ch":0})", 0xFFFF}, {R"({"ch":1})", 0xFFFFFFFF}, {"{}", 0xFFFF}, {"null", -1}, {"[1]", -1}};
  for (const Case& c : cases) {
    const size_t before = KxNetTestCalls().size();
    PageAnswer answer = d.page->QueryJson(d.Call(), J(c.request));
    const std::vector<KxNetTestCall> calls = KxNetTestCalls();
    if (c.mask < 0) {
      EXPECT_EQ(paramtest::Text(std::move(answer)), "err") << c.request;
      EXPECT_EQ(calls.size(), before) << c.request;
      continue;
    }
    EXPECT_TRUE(answer.Ok()) << c.request;
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().arg2, c.mask) << c.request;
  }
}

// Set works on the table held from the last read, so the number of entries sent is the 32 that
// were read, not the two given.
TEST(IPFilter, AWriteFillsTheFirstEntriesAndEmptiesTheRest) {
  ListDevice d(547, Entries(5, 32), Sized(8));
  d.Read();
  ASSERT_EQ(
      d.page->Set(d.Call(), J(R"({"FilterSwitch":1,"IpInfo":[{"IPAddr_0":192,"IPAddr_1":168,"IPAddr_2":1,"IPAddr_3":300,
                                 "Enable":1},{"IPAddr_0":172,"Enable":0}]})")),
      ParamResultDone);
  const KxNetTestWrite w = KxNetTestWrites().back();
  EXPECT_EQ(U32At(w.whole, 0), 8u);
  EXPECT_EQ(w.whole[4], 1);
  ASSERT_EQ(w.items.size(), 32u);
  // The address bytes are C0, A8, 01 and 2C, first byte lowest; 300 is 0x12C and keeps its low
  // byte 0x2C.
  EXPECT_EQ(U32At(w.items[0], 8), 0x2C01A8C0u);  // 300 stored as 44
  EXPECT_EQ(w.items[0][12], 1);
  EXPECT_EQ(w.items[1][8], 172);
  EXPECT_EQ(w.items[1][12], 0);
  // Entries 2 to 4 were in use before. Clearing the first address byte is enough to empty them,
  // and their other address bytes stay as read.
  for (size_t i = 2; i < 32; ++i) EXPECT_EQ(w.items[i][8], 0) << i;
  for (const Bytes& e : w.items) EXPECT_EQ(U32At(e, 0), 16u);
  // Without "IpInfo" the table empties; without "FilterSwitch" the filter is off.
  ASSERT_EQ(d.page->Set(d.Call(), J("{}")), ParamResultDone);
  // No read was needed in between: Set keeps the table it sends as the held one.
  const KxNetTestWrite emptied = KxNetTestWrites().back();
  for (const Bytes& e : emptied.items) EXPECT_EQ(e[8], 0);
  EXPECT_EQ(emptied.whole[4], 0);
}

// Covers the refusals that come before the device call: no read yet, too many elements, a wrong
// type, and an empty table.
TEST(IPFilter, RefusedWritesSendNothing) {
  ListDevice d(547, Entries(1, 2), Sized(8));
  EXPECT_EQ(d.page->Set(d.Call(), J("{}")), ParamResultFailed);  // nothing read yet
  d.Read();
  // In order: three elements for two held entries, an object in place of the array, a text as a
  // number, and two values that are no object.
  for (const char* set :
       {R"({"IpInfo":[{},{},{}]})", R"({"IpInfo":{}})", R"({"IpInfo":[{"Enable":"x"}]})", "null", "[]"})
    EXPECT_EQ(d.page->Set(d.Call(), J(set)), ParamResultFailed) << set;
  EXPECT_TRUE(KxNetTestWrites().empty());
  // Here the common block is held but the table has no entries, which is refused just like no read
  // at all. The entry size is passed because there is no record to take it from.
  ListDevice none(547, {}, Sized(8), 16);
  none.Read();
  EXPECT_EQ(none.page->Set(none.Call(), J("{}")), ParamResultFailed);
  EXPECT_TRUE(KxNetTestWrites().empty());
}

TEST(IPFilterList, ShowsAndWritesBothListsWhole) {
  Bytes block = Sized(5136);
  le::PutU32(block.data(), block.size(), 8, 1);  // a count that does not limit the lists
  block[7] = 0x5A;                               // reserved, kept
  // A range uses bytes 0 to 32 of its 40, so 33 is the first reserved one. The white list starts
  // at 16 + 64 * 40 = 2576.
  block[2576 + 33] = 0x77;                       // a reserved byte of a white-list entry, kept
  ListDevice d(863, {}, block);
  Json::Value shown = d.Read();
  EXPECT_EQ(shown["Blacklist"].size(), 64u);
  EXPECT_EQ(shown["Whitelist"].size(), 64u);
  EXPECT_EQ(shown["BlacklistCount"].asUInt(), 1u);
  ASSERT_EQ(
      d.page->Set(d.Call(), J(R"({"EnableIPFilter":1,"Whitelist":[{"StartIPAddress":[10,0,0,300],"IPType":1}]})")),
      ParamResultDone);
  const Bytes w = WrittenBlock(863);
  ASSERT_EQ(w.size(), 5136u);
  EXPECT_EQ(U32At(w, 0), 5136u);
  EXPECT_EQ(w[4], 1);
  // The count read was 1; absent from the JSON, it is stored as 0.
  EXPECT_EQ(U32At(w, 8), 0u);
  EXPECT_EQ(w[7], 0x5A);
  EXPECT_EQ(U32At(w, 2576), 0x2C00000Au);  // four bytes given, 300 as 44
  // The start address has 16 bytes and four were given, so the other twelve become 0.
  EXPECT_EQ(Bytes(w.begin() + 2580, w.begin() + 2592), Bytes(12, 0));
  EXPECT_EQ(w[2576 + 32], 1);
  EXPECT_EQ(w[2576 + 33], 0x77);
  // A defaults read uses the factory-default call.
  d.Read(1);
  // This page reads one buffer and so uses the Ex call, while the record list of 589 uses
  // KxNetQueryDefaultParam.
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParamEx"), 1);
}

}  // namespace
