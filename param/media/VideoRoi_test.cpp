// The region-of-interest page: its channel selection, its answer shape, a
// read that delivers nothing or fails part way, and a write that leaves the
// records it is not given as they were read.
#include <gtest/gtest.h>

#include "param/analytics/AnalyticsTestSupport.h"

using namespace alarmtest;
using namespace analyticstest;

namespace {

Bytes RoiRecord(uint8_t mark) {
  Bytes r = Pattern(208, mark);
  for (uint32_t k = 0; k < 8; ++k) r[8 + 24 * k] = static_cast<uint8_t>(0x40 + k);  // indexes out of place
  return r;
}

TEST(VideoRoi, ReadsChannelsZeroToTwoUnderData) {
  RecordDevice d(591, 591, {RoiRecord(1), RoiRecord(2), RoiRecord(3), RoiRecord(4)}, 4);
  const std::string text = paramtest::Text(d.page->Query(d.Call(), 1));
  const Json::Value shown = Parse(text);
  ASSERT_TRUE(shown.isObject()) << text;
  ASSERT_EQ(shown.getMemberNames(), std::vector<std::string>{"data"});
  ASSERT_EQ(shown["data"].size(), 3u);
  EXPECT_FALSE(shown["data"][0].isMember("ch"));
  EXPECT_EQ(shown["data"][2]["roi"].size(), 8u);
  EXPECT_EQ(shown["data"][2]["StreamType"].asUInt(), le::U32(RoiRecord(3).data(), 208, 4));
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
  const std::vector<KxNetTestCall> calls = KxNetTestCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().name, "KxNetQueryParam");
  EXPECT_EQ(calls.back().arg2, 7);
}

TEST(VideoRoi, ReadsThatShowNothing) {
  const struct {
    const char* what;
    int records, result;
    const char* answer;
  } cases[] = {
      {"no record", 0, 1, "err"},
      {"failed after two records", 2, 0, "err"},
      {"no right", 0, 2, "no_right"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordDevice d(591, 591, {RoiRecord(1), RoiRecord(2), RoiRecord(3)});
    KxNetTestInjectPartial("KxNetQueryParam", c.records, c.result);
    EXPECT_EQ(paramtest::Text(d.page->Query(d.Call(), 0)), c.answer);
    // Nothing was kept to write back.
    EXPECT_EQ(d.page->Set(d.Call(), J(R"({"data":[{}]})")), ParamResultFailed);
    EXPECT_TRUE(KxNetTestWrites().empty());
  }
}

TEST(VideoRoi, AWriteSetsTheIndexesByPlaceAndKeepsRecordsNotGiven) {
  const std::vector<Bytes> before = {RoiRecord(1), RoiRecord(2), RoiRecord(3)};
  RecordDevice d(591, 591, before);
  const std::vector<Bytes> sent = d.ReadAndWrite(J(R"({"data":[
      {"roi":[{"RoiIndex":9,"RoiSwitch":257,"Rect_x":-1,"Rect_w":4294967295}],"StreamType":-1,"Maxfps":30},
      {"StreamType":2}, {"StreamType":3}, {"StreamType":4}]})"));
  ASSERT_EQ(sent.size(), 3u);
  const Bytes& first = sent[0];
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(first[8 + 24 * k], k);
  EXPECT_EQ(first[9], 1);
  EXPECT_EQ(le::U32(first.data(), 208, 16), 0xFFFFFFFFu);
  EXPECT_EQ(le::U32(first.data(), 208, 24), 0xFFFFFFFFu);
  EXPECT_EQ(le::U32(first.data(), 208, 4), 0xFFFFFFFFu);
  EXPECT_EQ(first[200], 30);
  EXPECT_EQ(le::U32(first.data(), 208, 40), 0u);  // a missing entry writes 0
  EXPECT_EQ(Bytes(first.begin() + 201, first.end()), Bytes(before[0].begin() + 201, before[0].end()));
  EXPECT_EQ(le::U32(sent[2].data(), 208, 4), 3u);  // elements past the records are passed by

  // Records the write does not reach keep what the read showed.
  const std::vector<Bytes> again = d.ReadAndWrite(J(R"({"data":[{"StreamType":5}]})"));
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[1], sent[1]);
  EXPECT_EQ(again[2], sent[2]);
  EXPECT_EQ(d.page->Set(d.Call(), J(R"([{"StreamType":5}])")), ParamResultFailed);  // not the answer's shape
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"data":7})")), ParamResultFailed);
}

}  // namespace
