/*
 * Checks the alarm input page, and the page that serves nothing, against a simulated device with
 * two input records. The records hold recognisable values in their areas, so that a write can be
 * compared with what was read. The output count, the device kind and the parameter type are chosen
 * per test.
 */
#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

// Bytes 79 to 135 belong to no key and hold their own offset, so a write that disturbs them is
// noticed. The channel words have bit 31 set to show that they are read as positive numbers.
Bytes InputRecord(int input) {
  Bytes r = Sized(136);
  le::PutU32(r.data(), 136, 4, 1u << input);
  r[8] = static_cast<uint8_t>(input + 1);  // IoAlarmSet
  r[18] = 1;                               // SendEmail
  for (int k = 0; k < 16; ++k) r[20 + k] = static_cast<uint8_t>(0x40 + k);
  r[37] = 2;  // AlarmIO
  r[39] = 1;  // c2CloudNotify
  for (int w = 0; w < 8; ++w) le::PutU32(r.data(), 136, 40 + 4 * w, 0xF0000000u + w);
  r[78] = 1;  // Snapshot
  for (int k = 79; k < 136; ++k) r[k] = static_cast<uint8_t>(k);
  return r;
}

// `type` is where the simulated device keeps its records; the page id stays 518 whatever the kind.
struct IoDevice {
  explicit IoDevice(int outputs, int kind = 0, uint32_t type = 518)
      : sim(paramtest::DeviceProfile(Params({Param(type, {InputRecord(0), InputRecord(1)})}), 2)) {
    SetAlarmOutputs(sim.Session(), static_cast<uint8_t>(outputs));
    sim.Session()->SetDeviceKindForTesting(kind);
  }
  paramtest::SimLogin sim;
  PageCall Call() const { return sim.Call(); }
  std::unique_ptr<CTablePage> pageHolder = paramtest::NewTablePage(518);
  CTablePage& page = *pageHolder;
};

TEST(AlarmIOTest, QueryShowsTheInputsWithTheirSizeAndTheOutputsOfLargerDevices) {
  IoDevice d(4);
  Json::Value list = d.page.Query(d.Call(), 0).Value();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["ch"].asInt(), 1);
  EXPECT_EQ(list[1]["StructSize"].asInt64(), 136LL);
  EXPECT_EQ(list[1]["IoAlarmSet"].asInt(), 2);
  EXPECT_EQ(list[1]["c2CloudNotify"].asInt(), 1);
  EXPECT_FALSE(list[1].isMember("CloudNotify"));
  EXPECT_FALSE(list[1].isMember("AlarmOutManagerEx"));
  // 0x40 is 64, and four outputs show four of the sixteen bytes.
  EXPECT_EQ(JsonWrite(list[1]["AlarmOutManager"]), "[64,65,66,67]\n");
  EXPECT_EQ(list[1]["RecordChannel_EX"][3].asInt64(), 0xF0000003LL);
}

TEST(AlarmIOTest, SetKeepsTheSwitchesWrittenOnlyWhenPresent) {
  IoDevice d(4);
  ASSERT_TRUE(d.page.Query(d.Call(), 0).Ok());
  // `StructSize` is read only, so the 5 is dropped. -1 and 4294967295 have the same low 32 bits
  // and both end as 0xFFFFFFFF, while the six words not given become 0.
  ASSERT_EQ(
      d.page.Set(d.Call(), J(R"([{"StructSize":5,"AlarmOutManager":[1,2,3,4,5],"RecordChannel_EX":[-1,4294967295]}])")),
      ParamResultDone);
  Bytes w = OnlyWrite()[0], held = InputRecord(0);
  EXPECT_EQ(le::U32(w.data(), 136, 0), 136u);
  EXPECT_EQ(w[18], 0);  // SendEmail absent: cleared
  EXPECT_EQ(w[39], 1);  // c2CloudNotify absent: kept
  EXPECT_EQ(w[78], 1);  // Snapshot absent: kept
  // The fourth output lies at 20 + 3.
  EXPECT_EQ(w[23], 4);
  EXPECT_EQ(w[24], held[24]);  // four outputs: the fifth value has no output
  EXPECT_EQ(le::U32(w.data(), 136, 40), 0xFFFFFFFFu);
  EXPECT_EQ(le::U32(w.data(), 136, 44), 0xFFFFFFFFu);
  EXPECT_EQ(le::U32(w.data(), 136, 48), 0u);
  EXPECT_TRUE(std::equal(w.begin() + 79, w.end(), held.begin() + 79));
}

// A device with one output: the page never shows that output's byte, so a
// write leaves it as the device has it.
TEST(AlarmIOTest, OneOutputIsNeitherShownNorCleared) {
  IoDevice d(1);
  EXPECT_FALSE(d.page.Query(d.Call(), 0).Value()[0].isMember("AlarmOutManager"));
  ASSERT_EQ(d.page.Set(d.Call(), J(R"([{"AlarmOutManager":[9]}])")), ParamResultDone);
  // The 9 sent is dropped, because a single output gives the list a count of 0.
  EXPECT_EQ(OnlyWrite()[0][20], 0x40);
}

TEST(AlarmIOTest, DevicesOfKind4UseTheirOwnTypeBothWays) {
  IoDevice d(2, 4, 531);
  ASSERT_TRUE(d.page.Query(d.Call(), 0).Ok());
  // An empty element still sends the write, which must go to 531 as the read did.
  ASSERT_EQ(d.page.Set(d.Call(), J("[{}]")), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].paramType, 531u);
  for (const KxNetTestCall& call : KxNetTestCalls())
    if (call.name == "KxNetQueryParam") { EXPECT_EQ(call.arg1, 531); }
}

TEST(AlarmBlockTest, AnswersFailureWithoutAskingTheDevice) {
  IoDevice d(1);
  // The class is local to its source file, so the test gets one from the registry by page id.
  std::unique_ptr<CParamBase> page = CPageRegistry::Global().Create(582);
  ASSERT_TRUE(page);
  EXPECT_EQ(Text(page->Query(d.sim.Call(), 0)), "err");
  EXPECT_EQ(Text(page->Query(d.sim.Call(), 1)), "err");
  EXPECT_EQ(page->Set(d.sim.Call(), J("[{}]")), ParamResultFailed);
  EXPECT_EQ(Text(page->QueryChannel(d.sim.Call(), 0)), "err");
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryParam") + KxNetTestCallCount("KxNetSetParam"), 0);
}

}  // namespace
