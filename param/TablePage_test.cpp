/*
 * Tests the table page's reads and writes against a simulated device, using small made-up layouts
 * whose bytes are easy to predict. A profile gives the simulator its stored and default records,
 * the fixture logs in to it, and each fixture test drives a page through a call, then checks the
 * JSON answer, the page's cache or the bytes the library received. Order matters throughout: a
 * write changes the records kept by the last successful read, so a write expected to send
 * something needs a query first. The last two tests leave the fixture: one runs the layout check
 * over toy, registered and deliberately faulty tables, the other sends a read and a write through
 * the control and waits for their events.
 */
#include "param/TablePage.h"

#include <gtest/gtest.h>

#include "param/PageRegistry.h"
#include "param/ParamManager.h"
#include "param/ParamTestSupport.h"
#include "testing/PageHarness.h"
#include "sdk/LeBytes.h"

using namespace pf;
using paramtest::ParseJson;
using paramtest::Text;

namespace {

// A toy record of 40 bytes: size, channel word, one field of each shape,
// and four bytes (36 to 39) that no field names.
constexpr Field kXY[] = {I16("x", 0), I16("y", 2)};
// The fields cover bytes 8 to 35, Pos.y being the last at 34 and 35. Bytes 0 to 7 are left out
// because the page itself writes the size at 0 and, for one-channel writes, the channel word at 4.
// Keep and Fixed exist to show the two exceptions to the rule that a missing key writes 0: one is
// written only when its key is there, the other not at all.
constexpr Field kToyFields[] = {
    U8("Enable", 8),
    U8("Level", 9),
    U16("Wide", 10),
    I16("Signed", 12),
    U32("Mask", 16).AsDouble(),
    Text("Name", 20, 8),
    U8("Keep", 28).WhenPresent(),
    U8("Fixed", 29).ReadOnly(),
    U8("Pair", 30).Array(2),
    Object("Pos", 32, kXY),
};
// No wholeSize is given, so a write of this page carries records and no common block.
constexpr PageLayout kToyLayout{.name = "ToyPage",
                                .pageId = 9001,
                                .paramType = 9001,
                                .itemSize = 40,
                                .itemFields = kToyFields,
                                .ops = kOpQuery | kOpSet | kOpQueryChannel | kOpSetChannel};
// The same records, one channel at a time through a one-record buffer.
constexpr PageLayout kToyChannelLayout{.name = "ToyChannel",
                                       .pageId = 9003,
                                       .paramType = 9001,
                                       .itemSize = 40,
                                       .itemFields = kToyFields,
                                       .ops = kOpQueryChannel | kOpSetChannel,
                                       .flags = kChannelBuffer};
// T takes bytes 9 to 15 and so ends exactly at the block's 16 bytes, which lets a text that is too
// long show where it is cut.
constexpr Field kBlockFields[] = {U32("A", 4), U8("B", 8), Text("T", 9, 7)};
// No ops are named here, yet the tests expect Query and Set to work and the one-channel calls to
// fall back to the base class.
constexpr PageLayout kToyBlockLayout{.name = "ToyBlock",
                                     .pageId = 9002,
                                     .paramType = 9002,
                                     .form = Form::Block,
                                     .wholeSize = 16,
                                     .wholeFields = kBlockFields};
// Records with a common block, and fixed buffers.
constexpr Field kValue[] = {U32("V", 4)};
// Total covers bytes 4 to 7 of a 12-byte block. Bytes 8 to 11 have no field, so they can show that
// a write returns unnamed bytes of the block as read.
constexpr Field kTotal[] = {U32("Total", 4)};
// Without kWholeInRecords, Total does not appear in the answer and a write takes nothing for it
// from the request; the block is sent back from the cache.
constexpr PageLayout kToyCommonLayout{.name = "ToyCommon",
                                      .pageId = 9004,
                                      .paramType = 9004,
                                      .itemSize = 8,
                                      .wholeSize = 12,
                                      .itemFields = kValue,
                                      .wholeFields = kTotal};
// Uses the same paramType as the common layout, so both pages work on the same device data in two
// shapes. The itemsKey turns the answer and the request into an object with the records under
// "List", and the null indexKey leaves the position out of each record.
constexpr PageLayout kToyBuffersLayout{.name = "ToyBuffers",
                                       .pageId = 9005,
                                       .paramType = 9004,
                                       .form = Form::Buffers,
                                       .itemSize = 8,
                                       .wholeSize = 12,
                                       .itemCount = 3,
                                       .itemFields = kValue,
                                       .wholeFields = kTotal,
                                       .indexKey = nullptr,
                                       .itemsKey = "List"};
// The soundness test walks this list, so a toy layout added above is checked only once it is
// entered here too.
const PageLayout* const kToyLayouts[] = {&kToyLayout, &kToyChannelLayout, &kToyBlockLayout, &kToyCommonLayout,
                                         &kToyBuffersLayout};

class ToyPage : public CTablePage {
 public:
  // The base class keeps a reference to the layout, not a copy, so the layout must outlive the
  // page. The toy layouts have static storage and meet this; a temporary would not.
  explicit ToyPage(const PageLayout& layout = kToyLayout) : CTablePage(layout) {}
};

// More than 32, so that one-channel calls reach channels in the second word of the mask, such as
// 33 and 40, and channel words of the form used from 32 up.
constexpr int kChannels = 48;
// The same four bytes as the decimal list 222, 173, 190, 239 at offset 36 in the profile. The two
// must change together.
constexpr uint8_t kUnnamed[4] = {0xDE, 0xAD, 0xBE, 0xEF};

// Builds the simulated device's data for parameter types 9001, 9002 and 9004. In the toy record
// the bytes from 9 to 35 hold their offset minus 7, so expected values can be worked out by hand:
// Wide at 10 reads bytes 3 and 4, low byte first, which is 0x0403 or 1027. The defaults change
// only byte 9, so a Level of 77 marks an answer made from defaults.
Json::Value Profile() {
  Json::Value toy = ParseJson(R"({"type": 9001, "itemSize": 40,
      "item": [{"at": 8, "hex": "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c"},
               {"at": 36, "bytes": [222, 173, 190, 239]}],
      "defaults": {"item": [{"at": 9, "u8": 77}]}})");
  // Each record gets its own number in byte 8, over the common pattern, so Enable equals the
  // channel and a mixed-up record shows at once.
  for (int i = 0; i < kChannels; ++i) {
    Json::Value rec(Json::arrayValue);
    rec.append(ParseJson("{\"at\": 8, \"u8\": " + std::to_string(i) + "}"));
    toy["items"].append(rec);
  }
  // A 16-byte block with A = 5, B = 6 and a text shorter than its 7-byte field.
  Json::Value block = ParseJson(R"({"type": 9002, "wholeSize": 16,
      "whole": [{"at": 4, "u32": 5}, {"at": 8, "u8": 6}, {"at": 9, "text": "abc", "width": 7}]})");
  // Two records only, fewer than the three places of the fixed-buffer page, so that its last place
  // stays empty. The 9 at offset 8 of the block lies outside every field, and the defaults (5 and
  // 70) differ from the current values (1, 2 and 7) so the two reads cannot be confused.
  Json::Value common = ParseJson(R"({"type": 9004, "itemSize": 8, "wholeSize": 12, "perChannel": false,
      "items": [[{"at": 4, "u32": 1}], [{"at": 4, "u32": 2}]], "whole": [{"at": 4, "u32": 7}, {"at": 8, "u32": 9}],
      "defaults": {"item": [{"at": 4, "u32": 5}], "whole": [{"at": 4, "u32": 70}]}})");
  Json::Value params(Json::arrayValue);
  params.append(toy);
  params.append(block);
  params.append(common);
  return paramtest::DeviceProfile(params, kChannels);
}

// One simulated login shared by three pages, each with its own cache. A read through one page
// therefore does not allow a write through another.
class TablePageTest : public ::testing::Test {
 protected:
  TablePageTest() : sim(Profile()) {}
  // The list grows over the whole test: later checks take the last entry or count the earlier
  // writes too.
  std::vector<KxNetTestWrite> Writes() { return KxNetTestWrites(); }
  // Fetches the record from the simulator without going through a page, so it shows what the
  // device holds, whatever the page has cached.
  std::vector<uint8_t> Stored(int index) {
    std::vector<uint8_t> out;
    KxNetTestStoredRecord("10.9.9.9", 9000, 9001, index, false, out);
    return out;
  }

  paramtest::SimLogin sim;
  ToyPage page;
  ToyPage channelPage{kToyChannelLayout};
  ToyPage block{kToyBlockLayout};
};

TEST_F(TablePageTest, QueryAnswersEveryRecordWithItsCachePosition) {
  std::string answer = Text(page.Query(sim.Call(), 0));
  Json::Value list = ParseJson(answer);
  ASSERT_EQ(list.size(), static_cast<unsigned>(kChannels));
  EXPECT_EQ(answer.back(), '\n');
  // Traced from the pattern: Mask at 16 is bytes 9, 10, 11, 12, or 0x0C0B0A09 = 202050057, and
  // Pos.x at 32 is 0x1A19 = 6681. Keys come out in sorted order, with "ch" last because capitals
  // sort before small letters.
  EXPECT_EQ(JsonWrite(list[2]),
            "{\"Enable\":2,\"Fixed\":22,\"Keep\":21,\"Level\":2,\"Mask\":202050057,\"Name\":\"\\r\\u000e\\u000f"
            "\\u0010\\u0011\\u0012\\u0013\\u0014\",\"Pair\":[23,24],\"Pos\":{\"x\":6681,\"y\":7195},"
            "\"Signed\":1541,\"Wide\":1027,\"ch\":2}\n");
  EXPECT_EQ(page.Items().Count(), static_cast<size_t>(kChannels));
}

TEST_F(TablePageTest, DefaultsCurrentValuesAndTheLowByteOfTheFlag) {
  // A defaults query: only the low byte of bDefault counts.
  EXPECT_EQ(page.Query(sim.Call(), 1).Value()[0]["Level"].asInt(), 77);
  // 0x100 is nonzero as an int but its low byte is 0, so it asks for current values; 0x101 has low
  // byte 1 and asks for defaults.
  EXPECT_EQ(page.Query(sim.Call(), 0x100).Value()[0]["Level"].asInt(), 2);
  EXPECT_EQ(page.Query(sim.Call(), 0x101).Value()[0]["Level"].asInt(), 77);
  // The two are the calls with 1 and 0x101; the one with 0x100 went to the current values.
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 2);
  // 2 means no right for current values and success for defaults.
  KxNetTestInjectResult("KxNetQueryParam", 2);
  EXPECT_EQ(Text(page.Query(sim.Call(), 0)), "no_right");
  KxNetTestInjectResult("KxNetQueryDefaultParam", 2);
  EXPECT_EQ(Text(page.Query(sim.Call(), 1)), "[]\n");
  KxNetTestInjectResult("KxNetQueryParam", 0);
  EXPECT_EQ(Text(page.Query(sim.Call(), 0)), "err");
  // A device that delivers nothing: an empty list.
  KxNetTestInjectPartial("KxNetQueryParam", 0, 1);
  EXPECT_EQ(Text(page.Query(sim.Call(), 0)), "[]\n");
}

TEST_F(TablePageTest, WriteKeepsEveryByteNoKeyNames) {
  ASSERT_TRUE(page.Query(sim.Call(), 0).Ok());
  // Integers that do not fit keep their low bits instead of being refused: 300 - 256 = 44 for
  // Enable, 70000 - 65536 = 4464 for Wide, and -1 becomes 255 for Level. The empty second element
  // is there to show what missing keys do.
  ASSERT_EQ(page.Set(sim.Call(), J(R"([{"Enable":300,"Level":-1,"Wide":70000,"Signed":-2,"Mask":4294967295,
                          "Name":"cam","Keep":9,"Fixed":9,"Pair":[1],"Pos":{"x":-1}}, {}])")),
            ParamResultDone);
  const std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  const KxNetTestWrite& w = writes[0];
  EXPECT_EQ(w.paramType, 9001u);
  EXPECT_TRUE(w.whole.empty());
  ASSERT_EQ(w.items.size(), static_cast<size_t>(kChannels));  // every held record goes back
  const std::vector<uint8_t>& r0 = w.items[0];
  EXPECT_EQ(le::U32(r0.data(), 40, 0), 40u);
  EXPECT_EQ(r0[8], 44);
  EXPECT_EQ(r0[9], 255);
  EXPECT_EQ(le::U16(r0.data(), 40, 10), 4464);
  EXPECT_EQ(le::U16(r0.data(), 40, 12), 0xFFFE);
  EXPECT_EQ(le::U32(r0.data(), 40, 16), 0xFFFFFFFFu);
  EXPECT_EQ(le::Text(r0.data(), 40, 20, 8), "cam");
  EXPECT_EQ(r0[28], 9);
  EXPECT_EQ(r0[29], 22);  // read-only
  EXPECT_EQ(r0[30], 1);
  EXPECT_EQ(r0[31], 0);  // a missing element writes 0
  EXPECT_EQ(le::U16(r0.data(), 40, 32), 0xFFFF);
  EXPECT_EQ(le::U16(r0.data(), 40, 34), 0);
  EXPECT_EQ(std::vector<uint8_t>(r0.begin() + 36, r0.end()), std::vector<uint8_t>(kUnnamed, kUnnamed + 4));
  // An element without keys writes 0 except where a key is written only
  // when present; records no element names go back as read.
  const std::vector<uint8_t>& r1 = w.items[1];
  std::vector<uint8_t> before = Stored(2);
  for (size_t off : {8, 9, 10, 12, 16, 20, 30, 32}) EXPECT_EQ(r1[off], 0) << off;
  EXPECT_EQ(r1[28], 21);
  EXPECT_EQ(w.items[2], before);
  EXPECT_EQ(Stored(0), r0);
}

TEST_F(TablePageTest, WritesThatCannotBeSentSafelyAnswerFailedAndSendNothing) {
  EXPECT_EQ(page.Set(sim.Call(), J("[{}]")), ParamResultFailed);  // nothing read yet
  ASSERT_TRUE(page.Query(sim.Call(), 0).Ok());
  std::string tooMany = "[";
  // The loop runs to kChannels inclusive and so builds 49 elements, one more than the 48 records
  // held.
  for (int i = 0; i <= kChannels; ++i) tooMany += i ? ",{}" : "{}";
  tooMany += "]";
  // Null is what a request without "Param", or with text that is no JSON,
  // hands the page: nothing to write.
  const Json::Value refused[] = {
      Json::Value(),
      J("{}"),
      J("[1]"),
      J(R"([{"Enable":"1"}])"),
      J(R"([{"Pair":5}])"),
      J(R"([{"Pos":[1]}])"),
      J(R"([{"Name":{}}])"),
      J(R"([{"Mask":1e30}])"),
      J(tooMany),
  };
  // The refusals come from different steps: Set itself turns away null, SetRecords turns away an
  // object and a list that is too long, and the others fail while an element is converted.
  // Conversion works on a copy of the records, so a failure leaves the cache as it was and nothing
  // is sent.
  for (const Json::Value& value : refused)
    EXPECT_EQ(page.Set(sim.Call(), value), ParamResultFailed) << JsonWrite(value);
  EXPECT_EQ(KxNetTestCallCount("KxNetSetParam"), 0);
  // The held records are untouched by the refusals.
  EXPECT_EQ(page.Query(sim.Call(), 0).Value()[3]["Enable"].asInt(), 3);
  // An empty list sends the held records as they are.
  EXPECT_EQ(page.Set(sim.Call(), J("[]")), ParamResultDone);
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Writes()[0].items[5], Stored(5));
  // Library results: 2 no right, 0 failed.
  KxNetTestInjectResult("KxNetSetParam", 2);
  EXPECT_EQ(page.Set(sim.Call(), J("[]")), ParamResultNoRight);
  KxNetTestInjectResult("KxNetSetParam", 0);
  EXPECT_EQ(page.Set(sim.Call(), J("[]")), ParamResultFailed);
}

// Three records arrive before the library reports failure. They must not stay in the cache, since
// a later write sends all the records held and would pass off a partial read as the device's
// state.
TEST_F(TablePageTest, AFailedReadAfterPartialDeliveryLeavesNothingToWrite) {
  KxNetTestInjectPartial("KxNetQueryParam", 3, 0);
  EXPECT_EQ(Text(page.Query(sim.Call(), 0)), "err");
  EXPECT_EQ(page.Items().Count(), 0u);
  EXPECT_EQ(page.Set(sim.Call(), J("[{}]")), ParamResultFailed);
  EXPECT_EQ(KxNetTestCallCount("KxNetSetParam"), 0);
}

// A mask is a size word and eight 32-bit words, 36 bytes in all. Channel c sets bit c % 32 of word
// c / 32: channel 40 gives word 1, bit 8, or 0x100. The channel word is that single bit below 32,
// and from 32 on 0xFFFF in the high half with the number in the low half, so 40 gives 0xFFFF0028.
TEST_F(TablePageTest, ChannelMasksAndChannelWords) {
  struct Case {
    int channel;
    int word;
    uint32_t bits, channelWord;
  } cases[] = {{0, 0, 1u, 1u},
               {31, 0, 0x80000000u, 0x80000000u},
               {32, 1, 1u, 0xFFFF0020u},
               {40, 1, 0x100u, 0xFFFF0028u},
               {255, 7, 0x80000000u, 0xFFFF00FFu}};
  for (const Case& c : cases) {
    ChannelMask mask;
    SelectSingleChannel(c.channel, &mask);
    EXPECT_EQ(mask.Size, 36u);
    for (int w = 0; w < 8; ++w) EXPECT_EQ(mask.Mask[w], w == c.word ? c.bits : 0u) << c.channel;
    EXPECT_EQ(ChannelWord(c.channel), c.channelWord);
  }
  // The buffer belongs to the channel last read, so every round has to query its channel before
  // SetChannel will accept it. 31 and 32 stand on either side of the change in the channel word's
  // form.
  for (int channel : {0, 31, 32, 40}) {
    Json::Value one = channelPage.QueryChannel(sim.Call(), channel).Value();
    EXPECT_EQ(one["ch"].asInt(), channel);
    EXPECT_EQ(one["Enable"].asInt(), channel);
    ASSERT_EQ(channelPage.SetChannel(sim.Call(), channel, J(R"({"Level":5})")), ParamResultDone);
    const std::vector<KxNetTestWrite> writes = Writes();
    const KxNetTestWrite& w = writes.back();
    ASSERT_EQ(w.items.size(), 1u);
    EXPECT_EQ(le::U32(w.items[0].data(), 40, 4), ChannelWord(channel));
    EXPECT_EQ(w.items[0][9], 5);
    EXPECT_EQ(w.items[0][8], 0);  // a missing key writes 0 here too
  }
}

// Changes channel 33 on the device behind the page's back, then reads that one channel and
// compares the whole cache with its earlier copy.
TEST_F(TablePageTest, OneChannelReadChangesOnlyTheRecordOfThatChannel) {
  ASSERT_TRUE(page.Query(sim.Call(), 0).Ok());
  std::vector<std::vector<uint8_t>> before;
  for (size_t i = 0; i < page.Items().Count(); ++i) before.emplace_back(page.Items().At(i), page.Items().At(i) + 40);
  // The device's record of channel 33 changes, channel word and all.
  std::vector<uint8_t> changed = Stored(33);
  changed[9] = 99;
  // An odd channel word shows that "ch" in the answer follows the channel asked for and not this
  // word, while the cache still keeps the word as delivered.
  le::PutU32(changed.data(), 40, 4, 0xFFFFFFFFu);
  std::vector<uint8_t> all;
  for (int i = 0; i < kChannels; ++i) {
    std::vector<uint8_t> r = i == 33 ? changed : Stored(i);
    all.insert(all.end(), r.begin(), r.end());
  }
  // Calls the library directly, so the page's cache stays at the old values until the one-channel
  // read below.
  ParamSetRequest raw{};
  raw.ParamType = 9001;
  raw.Items = all.data();
  raw.Count = kChannels;
  ASSERT_EQ(KxNetSetParam(sim.Login(), &raw), 1);
  Json::Value one = page.QueryChannel(sim.Call(), 33).Value();
  EXPECT_EQ(one["ch"].asInt(), 33);
  EXPECT_EQ(one["Level"].asInt(), 99);
  for (size_t i = 0; i < page.Items().Count(); ++i) {
    std::vector<uint8_t> now(page.Items().At(i), page.Items().At(i) + 40);
    if (i == 33) EXPECT_EQ(now, changed);
    else EXPECT_EQ(now, before[i]) << i;
  }
}

TEST_F(TablePageTest, BlockPagesSelectByTheirBlockAndAnswerOneObject) {
  EXPECT_EQ(Text(block.Query(sim.Call(), 0)), "{\"A\":5,\"B\":6,\"T\":\"abc\"}\n");
  // B is missing from the request and becomes 0, T is cut to its 7 bytes, and the size word is
  // written as 16. The query just above is needed, as a block is written only over one that was
  // read.
  ASSERT_EQ(block.Set(sim.Call(), J(R"({"A":7,"T":"0123456789"})")), ParamResultDone);
  const std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  const std::vector<uint8_t>& w = writes[0].whole;
  ASSERT_EQ(w.size(), 16u);
  EXPECT_EQ(le::U32(w.data(), 16, 0), 16u);
  EXPECT_EQ(le::U32(w.data(), 16, 4), 7u);
  EXPECT_EQ(w[8], 0);
  EXPECT_EQ(le::Text(w.data(), 16, 9, 7), "0123456");
  EXPECT_TRUE(writes[0].items.empty());
  EXPECT_EQ(block.Set(sim.Call(), J("[]")), ParamResultFailed);  // a block takes an object
}

// Both pages use type 9004, so the V of 3 written through the first page is what the second one
// reads back.
TEST_F(TablePageTest, CommonBlocksAndFixedBuffers) {
  ToyPage common(kToyCommonLayout), buffers(kToyBuffersLayout);
  EXPECT_EQ(Text(common.Query(sim.Call(), 0)), "[{\"V\":1,\"ch\":0},{\"V\":2,\"ch\":1}]\n");
  // Only the first record is named, but both held records are sent, the second unchanged.
  ASSERT_EQ(common.Set(sim.Call(), J(R"([{"V":3}])")), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  ASSERT_EQ(writes[0].whole.size(), 12u);  // the block goes back as read
  EXPECT_EQ(le::U32(writes[0].whole.data(), 12, 4), 7u);
  EXPECT_EQ(le::U32(writes[0].whole.data(), 12, 8), 9u);
  ASSERT_EQ(writes[0].items.size(), 2u);
  EXPECT_EQ(le::U32(writes[0].items[0].data(), 8, 4), 3u);
  // Fixed buffers: one object; places the device leaves empty stay zero.
  EXPECT_EQ(Text(buffers.Query(sim.Call(), 0)), "{\"List\":[{\"V\":3},{\"V\":2},{\"V\":0}],\"Total\":7}\n");
  EXPECT_EQ(Text(buffers.Query(sim.Call(), 1)), "{\"List\":[{\"V\":5},{\"V\":5},{\"V\":0}],\"Total\":70}\n");
  KxNetTestInjectResult("KxNetQueryParamEx", 2);  // only 0 fails here
  EXPECT_NE(Text(buffers.Query(sim.Call(), 0)), "no_right");
  KxNetTestInjectResult("KxNetQueryParamEx", 0);
  EXPECT_EQ(Text(buffers.Query(sim.Call(), 0)), "err");
  EXPECT_EQ(buffers.Set(sim.Call(), J(R"({"Total":1,"List":[{"V":8}]})")), ParamResultFailed);  // nothing held now
  // The failed read above dropped the buffers, so a new read has to succeed before the writes
  // below can get as far as looking at their lists.
  ASSERT_TRUE(buffers.Query(sim.Call(), 0).Ok());
  EXPECT_EQ(buffers.Set(sim.Call(), J(R"({"List":[{},{},{},{}]})")), ParamResultFailed);  // more than the buffer holds
  ASSERT_EQ(buffers.Set(sim.Call(), J(R"({"Total":1,"List":[{"V":8}]})")), ParamResultDone);
  writes = Writes();
  // One write from the common page and one from this page: the refused requests in between sent
  // nothing.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(le::U32(writes[1].whole.data(), 12, 4), 1u);
  EXPECT_EQ(le::U32(writes[1].whole.data(), 12, 8), 9u);
  ASSERT_EQ(writes[1].items.size(), 3u);
  EXPECT_EQ(le::U32(writes[1].items[0].data(), 8, 4), 8u);
  EXPECT_EQ(le::U32(writes[1].items[2].data(), 8, 0), 8u);  // every record carries its size
}

// The base class answers "err" to a query but ParamResultDone to a write, without sending
// anything. A Done result is thus no proof of a write, which is why the library's call counts are
// checked at the end.
TEST_F(TablePageTest, OperationsAPageDoesNotServeKeepTheBaseAnswers) {
  EXPECT_EQ(Text(channelPage.Query(sim.Call(), 0)), "err");
  EXPECT_EQ(channelPage.Set(sim.Call(), J("[]")), ParamResultDone);
  EXPECT_EQ(Text(block.QueryChannel(sim.Call(), 1)), "err");
  EXPECT_EQ(block.SetChannel(sim.Call(), 1, J("{}")), ParamResultDone);
  EXPECT_EQ(Text(block.QueryJson(sim.Call(), J("{}"))), "err");
  EXPECT_EQ(block.SetPassword(sim.Call(), "x"), ParamResultDone);
  EXPECT_EQ(KxNetTestCallCount("KxNetSetParam"), 0);
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryParam"), 0);
}

// Every page table of the system, and the toy ones, passes the same checks.
TEST(PageTables, EveryTableIsSound) {
  for (const PageLayout* layout : kToyLayouts) EXPECT_EQ(CheckPageLayout(*layout), "") << layout->name;
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(CPageRegistry::Global().Refused().empty()) << CPageRegistry::Global().Refused().front();
  CParamManager manager(static_cast<CCurrentDevice*>(nullptr));
  manager.CreatePages();
  EXPECT_EQ(manager.PageCount(), CPageRegistry::Global().Entries().size());
  for (const CPageRegistry::Entry& entry : CPageRegistry::Global().Entries()) {
    // Registered pages need not be table pages; those of another class have no layout to check and
    // are skipped.
    auto* page = dynamic_cast<CTablePage*>(manager.Page(entry.pageId));
    if (!page) continue;
    EXPECT_EQ(CheckPageLayout(page->Layout()), "") << entry.name;
    EXPECT_EQ(page->Layout().pageId, entry.pageId) << entry.name;
    EXPECT_STREQ(page->Layout().name, entry.name);
  }
  // Faults the check must find.
  PageLayout noRecord = kToyLayout;
  noRecord.itemSize = 0;
  PageLayout indexClash = kToyLayout;
  indexClash.indexKey = "Enable";
  static constexpr Field kSizeWord[] = {U32("StructSize", 0)};
  PageLayout sizeWord = kToyBlockLayout;
  sizeWord.wholeFields = kSizeWord;
  PageLayout tooShort = kToyLayout;
  // Pos starts at 32 and its y takes bytes 34 and 35, so the record needs at least 36 bytes; 35
  // cuts the last one off.
  tooShort.itemSize = 35;
  static constexpr FieldList kViews[] = {kToyFields, kToyFields};
  PageLayout viewsAndFields = kToyLayout;
  viewsAndFields.views = kViews;
  // Place 0 appears twice and place 2 never, so this is no ordering of the three records.
  static constexpr uint8_t kNotAnOrder[] = {0, 0, 1};
  PageLayout badOrder = kToyBuffersLayout;
  badOrder.order = kNotAnOrder;
  // A proper ordering of two places this time: the fault is giving an order to a page of the
  // Records form, whose record count comes from the read.
  static constexpr uint8_t kOrder[] = {1, 0};
  PageLayout orderOfRecords = kToyLayout;
  orderOfRecords.order = kOrder;
  PageLayout readOnlyWithoutBlock = kToyLayout;
  readOnlyWithoutBlock.flags = kWholeReadOnly;
  PageLayout recordsKeyOnBuffers = kToyBuffersLayout;
  recordsKeyOnBuffers.recordsKey = "All";
  PageLayout kindWithoutType = kToyLayout;
  kindWithoutType.kindType = {.deviceKind = 4};
  PageLayout channelsOfABlock = kToyBlockLayout;
  channelsOfABlock.queryChannels = 7;
  PageLayout shownOnlyWithoutBlock = kToyLayout;
  // With the records only shown and no common block, a write would have nothing to send.
  shownOnlyWithoutBlock.flags = kRecordsShownOnly;
  PageLayout noMaskOfABlock = kToyBlockLayout;
  noMaskOfABlock.flags = kNoChannelMask;
  PageLayout writtenBlock = kToyBlockLayout;
  writtenBlock.flags = kWrittenAnswer;
  PageLayout writtenUnderAKey = kToyCommonLayout;
  writtenUnderAKey.recordsKey = "List";
  writtenUnderAKey.flags = kWrittenAnswer;
  for (const PageLayout& bad : {noRecord, indexClash, sizeWord, tooShort, viewsAndFields, badOrder, orderOfRecords,
                                readOnlyWithoutBlock, recordsKeyOnBuffers, kindWithoutType, channelsOfABlock,
                                shownOnlyWithoutBlock, noMaskOfABlock, writtenBlock, writtenUnderAKey})
    EXPECT_NE(CheckPageLayout(bad), "");
}

}  // namespace

namespace {

// The whole road: a login through the control, a queued read and write of
// the toy page, the answers as events of the device.
TEST(ParamEndToEnd, LoginReadAndWriteThroughTheControl) {
  KxNetTestReset();
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(Profile()).c_str()), 1) << KxNetTestProfileError();
  {
    PageHarness page;
    page.Ctrl()->m_pParamManager->AddPage(9001, std::make_unique<ToyPage>());
    ASSERT_NO_FATAL_FAILURE(paramtest::LogInThroughControl(page));
    EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":9001,"Type":0,"SubType":1000}})"), "0");
    auto got = page.WaitEventContaining("\"SubType\":34");
    ASSERT_TRUE(got);
    Json::Value event = ParseJson(got->text);
    EXPECT_EQ(got->text, JsonWrite(event));  // the writer's own form, byte for byte
    EXPECT_EQ(event["MainType"].asInt(), 5);
    EXPECT_EQ(event["Data"]["Page"].asInt(), 9001);
    ASSERT_EQ(event["Data"]["ParamData"].size(), static_cast<unsigned>(kChannels));
    EXPECT_EQ(event["Data"]["ParamData"][7]["Enable"].asInt(), 7);
    EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":9001,"Type":1,"SubType":2000,"Param":[{"Level":9}]}})"), "0");
    got = page.WaitEventContaining("\"SubType\":35");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "{\"Data\":{\"Page\":9001,\"ParamData\":{\"result\":1}},\"MainType\":5,\"SubType\":35}\n");
    // Reads the device's record 0 directly: the event reports success, and this shows that the
    // Level of 9 reached byte 9.
    std::vector<uint8_t> stored;
    ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 9001, 0, false, stored));
    EXPECT_EQ(stored[9], 9);
  }
  KxNetTestReset();
}

}  // namespace
