/*
 * Drives page 814 against a simulated device holding eight channel records and one table block.
 * Each test builds its own PtzDevice and queries before it sets, so a write starts from records
 * already read. The recorded writes then show which bytes changed, which stayed and that no table
 * went out.
 */
#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

Bytes PtzRecord(int channel) {
  Bytes r = Sized(112);
  le::PutU32(r.data(), 112, 4, 1u << channel);
  r[8] = 1;
  r[12] = static_cast<uint8_t>(channel);  // IntelliLinkage
  r[13] = 0xAB;                           // no key
  for (int k = 0; k < 32; ++k) {
    r[16 + k] = static_cast<uint8_t>(k);
    r[48 + k] = static_cast<uint8_t>(100 + k);
    r[80 + k] = 1;
  }
  return r;
}

Bytes Table() {
  Bytes t = Sized(65544);
  t[4] = 0x12;  // head
  // Each byte depends on its own offset, so a row or column read from the wrong place shows up.
  for (size_t i = 8; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i * 7);
  return t;
}

struct PtzDevice {
  PtzDevice() {
    std::vector<Bytes> records;
    for (int c = 0; c < 8; ++c) records.push_back(PtzRecord(c));
    sim = std::make_unique<paramtest::SimLogin>(paramtest::DeviceProfile(Params({Param(814, records, Table())}), 8));
  }
  std::unique_ptr<paramtest::SimLogin> sim;
  PageCall Call() const { return sim->Call(); }
  // Must stay ahead of `page`, which binds to the object held here; members initialize in
  // declaration order.
  std::unique_ptr<CTablePage> pageHolder = paramtest::NewTablePage(814);
  CTablePage& page = *pageHolder;
};

TEST(AlarmPtzTest, QueryAnswersTheChannelsAndTheWholeTable) {
  PtzDevice d;
  Json::Value answer = d.page.Query(d.Call(), 0).Value();
  ASSERT_EQ(answer["AllChData"].size(), 8u);
  EXPECT_EQ(answer["AllChData"][7]["ch"].asInt(), 7);
  EXPECT_EQ(answer["AllChData"][7]["IntelliLinkage"].asInt(), 7);
  EXPECT_EQ(answer["AllChData"][7]["LinkagePtzPointIndex"][31].asInt(), 131);
  ASSERT_EQ(answer["NoChData"].size(), 256u);
  for (const Json::Value& row : answer["NoChData"]) ASSERT_EQ(row.size(), 256u);
  EXPECT_EQ(answer["NoChData"][0][0].asInt(), (8 * 7) & 0xFF);
  // The last cell lies at 8 + 255 * 256 + 255 = 65543, the table's final byte; its value is 49.
  EXPECT_EQ(answer["NoChData"][255][255].asInt(), static_cast<int>((65543u * 7) & 0xFF));
  KxNetTestInjectResult("KxNetQueryParam", 2);
  EXPECT_EQ(Text(d.page.Query(d.Call(), 0)), "no_right");
}

TEST(AlarmPtzTest, SetWritesTheChannelsNeverTheTable) {
  PtzDevice d;
  ASSERT_TRUE(d.page.Query(d.Call(), 0).Ok());
  // 257 keeps its low 8 bits and is stored as 1.
  ASSERT_EQ(d.page.Set(d.Call(), J(R"([{"ChnSwitch":257,"LinkagePtzPointIndex":[1,2,3,4]}])")), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(writes[0].whole.empty());
  ASSERT_EQ(writes[0].items.size(), 8u);
  const Bytes& w = writes[0].items[0];
  EXPECT_EQ(w[8], 1);
  EXPECT_EQ(w[48 + 3], 4);
  EXPECT_EQ(w[48 + 4], 0);  // entries 4 to 31 clear
  EXPECT_EQ(w[80], 0);      // no "AlarmLinkPtzEnable": every entry off
  EXPECT_EQ(w[13], 0xAB);
  // Channels without an element are still sent, with the bytes they were read with.
  EXPECT_EQ(writes[0].items[1], PtzRecord(1));
  EXPECT_EQ(d.page.Query(d.Call(), 0).Value()["NoChData"][0][0].asInt(), (8 * 7) & 0xFF);
  // The whole answer is an object, not a channel list.
  EXPECT_EQ(d.page.Set(d.Call(), d.page.Query(d.Call(), 0).Value()), ParamResultFailed);
  EXPECT_EQ(d.page.Set(d.Call(), J(R"([{"MotionLinkage":-1}])")), ParamResultFailed);
  EXPECT_EQ(Writes().size(), 1u);
}

}  // namespace
