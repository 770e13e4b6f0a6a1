// The cloud storage page of common block and channel items: the common keys
// in every element, written from the element "curCh" names, and the writes
// that send nothing.
#include <gtest/gtest.h>

#include <functional>

#include "param/network/NetTestSupport.h"

using namespace nettest;

namespace {

// These match wholeSize and itemSize of the page's layout. The offsets in the tests count from the
// start of each block, whose first four bytes are a size word.
constexpr size_t kCommonSize = 196, kItemSize = 164;

// The token field, bytes 5 to 132, is zeroed before the short token goes in. A write zeroes the
// field behind its text, so pattern bytes left there would break the byte-for-byte comparison of
// the round trip.
Bytes Common(uint8_t cloudType, const std::string& token) {
  Bytes r = HighPattern(kCommonSize, 805);
  r[4] = cloudType;
  std::fill(r.begin() + 5, r.begin() + 133, 0);
  PutText(r, 5, 128, token);
  return r;
}

// DriveName, bytes 36 to 99, is zeroed first for the same reason as the token. The seed goes into
// the name, so the tests can tell which item an element shows.
Bytes Item(uint32_t seed) {
  Bytes r = HighPattern(kItemSize, seed);
  std::fill(r.begin() + 36, r.begin() + 100, 0);
  PutText(r, 36, 64, "drive" + std::to_string(seed));
  return r;
}

// The base is initialised before the members, so the device gets the items before the parameter is
// moved from. The members keep the bytes given to the device, to compare with what is sent.
struct Cloud : NetDevice {
  explicit Cloud(const Bytes& common = Common(1, "token"), std::vector<Bytes> items = {Item(0), Item(1), Item(2)})
      : NetDevice(805, Params({Param(805, items, common, false, kItemSize)})),
        common(common),
        items(std::move(items)) {}
  // A test calls this before Set, because the page writes only items it has read. The failure text
  // is evaluated only when the check fails, so the move does not empty a good answer before
  // Value() is taken.
  Json::Value Read() {
    PageAnswer answer = page->Query(sim->Call(), 0);
    EXPECT_TRUE(answer.Ok()) << Text(std::move(answer));
    return answer.Value();
  }
  // Expects exactly one write. A wrong count does not stop the test, so an empty record stands in
  // where back() on an empty list would be undefined.
  KxNetTestWrite Written() {
    std::vector<KxNetTestWrite> writes = KxNetTestWrites();
    EXPECT_EQ(writes.size(), 1u);
    return writes.empty() ? KxNetTestWrite{} : writes.back();
  }
  Bytes common;
  std::vector<Bytes> items;
};

TEST(TorvaCloSto, AReadShowsEveryItemWithTheCommonKeysAndWritesBackTheSameBytes) {
  Cloud d;
  const Json::Value shown = d.Read();
  ASSERT_EQ(shown.size(), 3u);
  for (Json::ArrayIndex i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i]["ch"].asInt(), static_cast<int>(i));
    EXPECT_EQ(shown[i]["Dropboxtoken"].asString(), "token");
    EXPECT_EQ(shown[i]["DriveName"].asString(), "drive" + std::to_string(i));
    for (const char* key : {"CloudType", "HttpsEnable", "SupportVideo", "MaxChnRecNum", "ChnRecordEnable"})
      EXPECT_EQ(shown[i][key], shown[0][key]) << key;
  }
  // The answer goes back unchanged. Without "curCh" the common keys come from element 0, and
  // neither block may differ in a single byte.
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  const KxNetTestWrite w = d.Written();
  EXPECT_EQ(w.whole, d.common);
  EXPECT_EQ(w.items, d.items);
  // No items: an empty list.
  Cloud none(Common(1, "t"), {});
  EXPECT_EQ(Text(none.page->Query(none.Call(), 0)), "[]\n");
}

TEST(TorvaCloSto, TheElementCurChNamesGivesTheCommonSettings) {
  Cloud d;
  Json::Value set = d.Read();
  set[0]["curCh"] = 2;
  set[2]["CloudType"] = 7;
  // Two letters more than the field holds: 128 are stored, with no closing zero.
  set[2]["Dropboxtoken"] = std::string(130, 'k');
  set[2]["cloudEnable"] = 1;
  // The fraction is dropped, so the first word at offset 164 becomes 3.
  set[2]["ChnRecordEnable"][0] = 3.9;
  // Set also takes the key out of element 0 and has nothing to put back, so byte 140 is written as
  // 0 and not with element 0's value.
  set[2].removeMember("VideoType");
  set[2]["HttpsEnable"] = 9;  // shown only
  set[1]["CloudType"] = 5;    // not the element named
  set[0]["Dropboxtoken"] = "ignored";
  // Channel keys do not follow "curCh": this one goes to byte 100 of item 1, the element's own
  // item.
  set[1]["MotionEnable"] = 1;
  ASSERT_EQ(d.page->Set(d.Call(), set), ParamResultDone);
  const KxNetTestWrite w = d.Written();
  ASSERT_EQ(w.whole.size(), kCommonSize);
  EXPECT_EQ(w.whole[4], 7);
  EXPECT_EQ(TextAt(w.whole, 5, 128), std::string(128, 'k'));
  EXPECT_EQ(w.whole[133], 1);
  EXPECT_EQ(le::U32(w.whole.data(), kCommonSize, 164), 3u);
  EXPECT_EQ(w.whole[140], 0);  // missing in element 2
  // The three fields that are only shown, and the reserved bytes, as read.
  EXPECT_EQ(Bytes(w.whole.begin() + 134, w.whole.begin() + 137), Bytes(d.common.begin() + 134, d.common.begin() + 137));
  EXPECT_EQ(Bytes(w.whole.begin() + 141, w.whole.begin() + 164), Bytes(d.common.begin() + 141, d.common.begin() + 164));
  ASSERT_EQ(w.items.size(), 3u);
  EXPECT_EQ(w.items[1][100], 1);
  EXPECT_EQ(w.items[0], d.items[0]);
}

TEST(TorvaCloSto, FewerElementsKeepTheOtherItemsAndSizeWordsAreSet) {
  Bytes common = Common(1, "token");
  // The device delivers a common block whose size word is 0; the write must fill in 196.
  le::PutU32(common.data(), common.size(), 0, 0);
  std::vector<Bytes> items = {Item(0), Item(1), Item(2)};
  Cloud d(common, items);
  Json::Value shown = d.Read();
  Json::Value set(Json::arrayValue);
  set.append(shown[0]);
  // One word of eight is given; the other seven are written as 0.
  set[0]["ChannelMask"] = J("[1]");
  set[0]["DriveName"] = "";
  ASSERT_EQ(d.page->Set(d.Call(), set), ParamResultDone);
  const KxNetTestWrite w = d.Written();
  EXPECT_EQ(le::U32(w.whole.data(), kCommonSize, 0), kCommonSize);
  ASSERT_EQ(w.items.size(), 3u);
  Bytes first = items[0];
  // ChannelMask covers bytes 4 to 35 and DriveName 36 to 99, so one fill clears both. The mask's
  // value 1 then lies in its lowest byte, at offset 4.
  std::fill(first.begin() + 4, first.begin() + 100, 0);
  first[4] = 1;
  EXPECT_EQ(Hex(w.items[0].data(), kItemSize), Hex(first.data(), kItemSize));
  EXPECT_EQ(w.items[1], items[1]);
  EXPECT_EQ(w.items[2], items[2]);
}

// A write that would send a zeroed common block or records it does not hold
// sends nothing: the token would be wiped and the cloud switched off.
TEST(TorvaCloSto, WritesWithoutTheirElementOrItemsSendNothing) {
  struct Case {
    const char* name;
    std::function<void(Json::Value&)> edit;
  };
  // Each edit spoils an otherwise good answer in one way. "curCh" is checked against the elements
  // sent, not the items held: 2 is refused once the list is cut to two. A wrong kind in element 1
  // refuses the whole write, not just that item.
  const Case cases[] = {
      {"curCh out of range", [](Json::Value& s) { s[0]["curCh"] = 3; }},
      {"curCh negative", [](Json::Value& s) { s[0]["curCh"] = -1; }},
      {"curCh a text", [](Json::Value& s) { s[0]["curCh"] = "x"; }},
      {"curCh beyond fewer elements", [](Json::Value& s) { s.resize(2), s[0]["curCh"] = 2; }},
      {"empty list", [](Json::Value& s) { s = Json::Value(Json::arrayValue); }},
      {"more elements than items", [](Json::Value& s) { s.append(s[0]); }},
      {"an object", [](Json::Value& s) { s = s[0]; }},
      {"a wrong kind", [](Json::Value& s) { s[1]["StreamType"] = "x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cloud d;
    Json::Value set = d.Read();
    c.edit(set);
    EXPECT_EQ(d.page->Set(d.Call(), set), ParamResultFailed);
    EXPECT_TRUE(KxNetTestWrites().empty());
  }
  // No items held: nothing to write.
  Cloud none(Common(1, "t"), {});
  // This read succeeds with an empty list, so the refusals below come from having no items and not
  // from a failed read.
  none.Read();
  EXPECT_EQ(none.page->Set(none.Call(), J(R"([{"curCh":0}])")), ParamResultFailed);
  EXPECT_EQ(none.page->Set(none.Call(), J("[]")), ParamResultFailed);
  EXPECT_TRUE(KxNetTestWrites().empty());
}

// A result of 2 from the device becomes "no_right" and 0 becomes "err". The defaults request goes
// through its own device call, so it still answers three elements after the failed reads.
TEST(TorvaCloSto, ReadsAnswerErrOrNoRightAndDefaultsComeFromTheDevice) {
  Cloud d;
  KxNetTestInjectResult("KxNetQueryParam", 2);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "no_right");
  KxNetTestInjectResult("KxNetQueryParam", 0);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
  // A failed read leaves nothing to write.
  EXPECT_EQ(d.page->Set(d.Call(), J(R"([{"curCh":0}])")), ParamResultFailed);
  EXPECT_EQ(d.page->Query(d.Call(), 1).Value().size(), 3u);
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 1);
  d.Read();
  KxNetTestInjectResult("KxNetSetParam", 2);
  EXPECT_EQ(d.page->Set(d.Call(), d.Read()), ParamResultNoRight);
}

}  // namespace
