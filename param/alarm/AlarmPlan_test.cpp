#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

TEST(AlarmPlanTest, EightKindsOneBitEachAndAWriteRebuildsEveryBit) {
  Bytes r = Sized(392);
  for (int s = 0; s < 48; ++s) r[Slot(0, s)] = 0x01;  // Alarm1 all of day 0
  r[Slot(1, 47)] = 0x84;                              // Alarm3 and Alarm8 at the day's last slot
  for (int k = 344; k < 392; ++k) r[k] = 0xEE;        // no key
  paramtest::SimLogin sim(paramtest::DeviceProfile(Params({Param(716, {r, Sized(392)})}), 2));
  std::unique_ptr<CTablePage> pageHolder = paramtest::NewTablePage(716);
  CTablePage& page = *pageHolder;
  Json::Value list = page.Query(sim.Call(), 0).Value();
  ASSERT_EQ(list.size(), 2u);
  const Json::Value& one = list[0];
  for (int k = 1; k <= 8; ++k) ASSERT_EQ(one["Alarm" + std::to_string(k)].size(), 7u) << k;
  EXPECT_EQ(JsonWrite(one["Alarm1"][0]), "{\"AlarmHi\":65535,\"AlarmLo\":4294967295}\n");
  EXPECT_EQ(JsonWrite(one["Alarm3"][1]), "{\"AlarmHi\":32768,\"AlarmLo\":0}\n");
  EXPECT_EQ(one["Alarm8"][1]["AlarmHi"].asUInt(), 32768u);
  EXPECT_EQ(one["Alarm2"][0]["AlarmLo"].asUInt(), 0u);
  // Without "Alarm3" its bit clears everywhere; the other kinds are as given.
  Json::Value element = one;
  element.removeMember("Alarm3");
  element["Alarm2"][6]["AlarmLo"] = 2;  // day 6, slot 1
  Json::Value write(Json::arrayValue);
  write.append(element);
  ASSERT_EQ(page.Set(sim.Call(), write), ParamResultDone);
  Bytes w = OnlyWrite()[0];
  EXPECT_EQ(w[Slot(1, 47)], 0x80);
  EXPECT_EQ(w[Slot(0, 0)], 0x01);
  EXPECT_EQ(w[Slot(6, 1)], 0x02);
  EXPECT_EQ(w[Slot(6, 0)], 0x00);
  EXPECT_TRUE(std::equal(w.begin() + 344, w.end(), r.begin() + 344));
  // An element without any kind clears every slot byte of its record.
  ASSERT_EQ(page.Set(sim.Call(), J("[{}]")), ParamResultDone);
  Bytes cleared = Writes().back().items[0];
  for (int d = 0; d < 7; ++d)
    for (int s = 0; s < 48; ++s) ASSERT_EQ(cleared[Slot(d, s)], 0) << d << " " << s;
}

}  // namespace
