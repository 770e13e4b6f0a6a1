/*
 * Reads and writes the exception alarm page against a simulated login whose records carry values
 * derived from their own index, so a wrong place or byte shows up as a wrong number. Each test
 * builds its own device, reads it first where a write is to succeed, and then looks at the records
 * that reached the device.
 */
#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

// Output byte k holds kind * 16 + k, so among these bytes 32 marks the first output of record 2.
// Byte 32 + 95 is the last of the 96 further output bytes.
Bytes Exception(int kind) {
  Bytes r = Sized(128);
  le::PutU32(r.data(), 128, 4, 0xC0DE0000u + kind);
  r[8] = static_cast<uint8_t>(kind + 1);  // Enable
  r[11] = 1;                              // SendEmail
  for (int k = 0; k < 16; ++k) r[16 + k] = static_cast<uint8_t>(kind * 16 + k);
  r[32 + 95] = static_cast<uint8_t>(kind);
  return r;
}

// `page` refers to what `pageHolder` owns, so `pageHolder` must stay declared before it.
struct AbnormityDevice {
  explicit AbnormityDevice(int outputs, int records = 6) {
    std::vector<Bytes> list;
    for (int k = 0; k < records; ++k) list.push_back(Exception(k));
    sim =
        std::make_unique<paramtest::SimLogin>(paramtest::DeviceProfile(Params({Param(517, list, {}, false, 128)}), 1));
    SetAlarmOutputs(sim->Session(), static_cast<uint8_t>(outputs));
  }
  std::unique_ptr<paramtest::SimLogin> sim;
  PageCall Call() const { return sim->Call(); }
  std::unique_ptr<CTablePage> pageHolder = paramtest::NewTablePage(517);
  CTablePage& page = *pageHolder;
};

TEST(AlarmAbnormityTest, FirstAndThirdRecordsTradePlacesBothWays) {
  AbnormityDevice d(4);
  Json::Value list = d.page.Query(d.Call(), 0).Value();
  ASSERT_EQ(list.size(), 6u);
  const int shown[] = {2, 1, 0, 3, 4, 5};
  for (Json::ArrayIndex i = 0; i < 6; ++i) {
    EXPECT_EQ(list[i]["ch"].asInt(), static_cast<int>(i));
    EXPECT_EQ(list[i]["Enable"].asInt(), shown[i] + 1);
    EXPECT_EQ(list[i]["StructSize"].asInt64(), 128LL);
  }
  EXPECT_EQ(JsonWrite(list[0]["AlarmOutManager"]), "[{\"item\":32},{\"item\":33},{\"item\":34},{\"item\":35}]\n");
  EXPECT_EQ(list[0]["AlarmOutManagerEx"][2][31].asInt(), 2);
  // One element is enough: it stands for position 0, and the other five records go back as held.
  ASSERT_EQ(d.page.Set(d.Call(), J(R"([{"Enable":9,"AlarmOutManager":[{"item":7}]}])")), ParamResultDone);
  std::vector<Bytes> w = OnlyWrite();
  ASSERT_EQ(w.size(), 6u);  // always the whole buffer
  EXPECT_EQ(w[2][8], 9);    // position 0 is the third record
  EXPECT_EQ(w[2][11], 0);
  EXPECT_EQ(w[2][16], 7);
  EXPECT_EQ(w[2][17], 0);                 // a missing output entry writes 0
  EXPECT_EQ(w[2][20], Exception(2)[20]);  // past the four outputs
  // Bytes 4 to 7 belong to no key, so the marker shows that record 2 went back to its own place.
  EXPECT_EQ(le::U32(w[2].data(), 128, 4), 0xC0DE0002u);
  EXPECT_EQ(w[0], Exception(0));
}

TEST(AlarmAbnormityTest, OneOutputShowsNoListAndKeepsItsBytes) {
  AbnormityDevice d(1);
  EXPECT_FALSE(d.page.Query(d.Call(), 0).Value()[0].isMember("AlarmOutManager"));
  ASSERT_EQ(d.page.Set(d.Call(), J(R"([{"AlarmOutManager":[{"item":7}]}])")), ParamResultDone);
  // 32 is 2 * 16 + 0, the held byte: with one output the 7 sent is ignored.
  EXPECT_EQ(OnlyWrite()[2][16], 32);
}

TEST(AlarmAbnormityTest, FailuresAndWritesBeyondTheBuffer) {
  AbnormityDevice d(2);
  EXPECT_EQ(d.page.Set(d.Call(), J("[{}]")), ParamResultFailed);  // nothing read
  KxNetTestInjectResult("KxNetQueryParamEx", 0);
  EXPECT_EQ(Text(d.page.Query(d.Call(), 0)), "err");
  EXPECT_EQ(d.page.Set(d.Call(), J("[{}]")), ParamResultFailed);  // six zeroed records are not the device's
  ASSERT_TRUE(d.page.Query(d.Call(), 0).Ok());
  // Seven elements for six records, and below a negative `item`, which is taken as unsigned: both
  // are refused before the device is called.
  EXPECT_EQ(d.page.Set(d.Call(), J("[{},{},{},{},{},{},{}]")), ParamResultFailed);
  EXPECT_EQ(d.page.Set(d.Call(), J(R"([{"AlarmOutManager":[{"item":-1}]}])")), ParamResultFailed);
  EXPECT_EQ(KxNetTestCallCount("KxNetSetParam"), 0);
  // A device with fewer exception records: the places it leaves stay zero.
  AbnormityDevice small(0, 4);
  Json::Value list = small.page.Query(small.Call(), 0).Value();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[5]["Enable"].asInt(), 0);
}

}  // namespace
