#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

// Record r, input s: IoAlarmSet 10r + s, and markers in each table.
Bytes NewIoRecord(int r) {
  Bytes rec = Pattern(3632, static_cast<uint32_t>(r));
  for (int s = 0; s < 3; ++s) {
    rec[152 * s + 8] = static_cast<uint8_t>(10 * r + s);
    rec[152 * s + 48 + 95] = static_cast<uint8_t>(100 + s);
    rec[464 + 32 * s] = static_cast<uint8_t>(200 + s);
    rec[2864 + 256 * s + 255] = static_cast<uint8_t>(50 + s);
  }
  return rec;
}

TEST(AlarmNewIOTest, EachRecordShowsThreeInputsInInputOrder) {
  paramtest::SimLogin sim(paramtest::DeviceProfile(Params({Param(808, {NewIoRecord(0), NewIoRecord(1)})}), 2));
  std::unique_ptr<CTablePage> pageHolder = paramtest::NewTablePage(808);
  CTablePage& page = *pageHolder;
  Json::Value list = page.Query(sim.Call(), 0).Value();
  ASSERT_EQ(list.size(), 6u);
  const int io[] = {0, 10, 1, 11, 2, 12};
  for (Json::ArrayIndex e = 0; e < 6; ++e) {
    EXPECT_EQ(list[e]["IoAlarmSet"].asInt(), io[e]) << e;
    EXPECT_FALSE(list[e].isMember("ch"));
    EXPECT_EQ(list[e]["AlarmOutManager"][2][31].asInt(), 100 + static_cast<int>(e / 2));
    EXPECT_EQ(list[e]["AlarmLinkPtzEnable"][0].asInt(), 200 + static_cast<int>(e / 2));
    EXPECT_EQ(list[e]["LinkagePtzMode"].size(), 256u);
    EXPECT_EQ(list[e]["LinkagePtzMode"][255].asInt(), 50 + static_cast<int>(e / 2));
    EXPECT_EQ(list[e]["RecordChannel"].size(), 32u);
  }
  // Element 3 is the second input of record 1.
  ASSERT_EQ(page.Set(sim.Call(), J(R"([{},{},{},{"IoAlarmSet":300,"LinkagePtzPresetIndex":[7]}])")), ParamResultDone);
  std::vector<Bytes> w = OnlyWrite();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1][152 + 8], 44);
  EXPECT_EQ(w[1][560 + 256], 7);
  EXPECT_EQ(w[1][560 + 257], 0);     // missing entries write 0
  EXPECT_EQ(w[1][2 * 152 + 8], 12);  // the third input: no element
  EXPECT_EQ(w[0][8], 0);             // element 0: every key missing
  EXPECT_EQ(w[0][2 * 152 + 8], 2);   // element 4: not given
  // Bytes of no key stay: 4 to 7, 14, 15, 145 to 151 of each block, 456 to 463.
  Bytes held = NewIoRecord(0);
  for (size_t at : {4, 7, 14, 15, 145, 151, 152 + 4, 152 + 151, 456, 463}) EXPECT_EQ(w[0][at], held[at]) << at;
  EXPECT_EQ(page.Set(sim.Call(), J("[{},{},{},{},{},{},{}]")), ParamResultFailed);  // more inputs than held
  EXPECT_EQ(page.Set(sim.Call(), J(R"([{"Record":-1}])")), ParamResultFailed);
  EXPECT_EQ(Writes().size(), 1u);
}

}  // namespace
