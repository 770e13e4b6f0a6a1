/*
 * Tests the motion and PIR alarm pages on simulated devices whose records are built byte by byte.
 * The tests read a page, which makes it hold the device's records, then send JSON and compare the
 * written bytes with the held ones. That order matters, since a write changes held records and is
 * refused when nothing was read. Offsets in the checks are those of the record, so a change to a
 * field table must be matched here.
 */
#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

// Four channels, channel 1 in the rectangle form and the others in the grid
// form. Bytes 292, 293 and 295 to 311 belong to no key.
Bytes MotionRecord(int channel) {
  Bytes r = Sized(440);
  le::PutU32(r.data(), 440, 4, 1u << channel);
  r[8] = static_cast<uint8_t>(10 + channel);   // Sensitivity
  r[9] = 1;                                    // ChnSwitch
  r[10] = 1;                                   // SendEmail
  le::PutU32(r.data(), 440, 12, 0xFFFFFFFFu);  // RecordChannel
  for (int k = 0; k < 32; ++k) r[20 + k] = static_cast<uint8_t>(k);
  // 201 goes with the rectangle form here and 18 with the grid form, and the write test relies on
  // this difference.
  r[52] = channel == 1 ? 201 : 18;  // MbRow
  r[53] = 22;                       // MbCol
  for (int k = 0; k < 16; ++k) r[56 + k] = static_cast<uint8_t>(0xA0 + k);
  // The region area is bytes 72 to 271 in both forms. Adding the channel number keeps the grids of
  // two channels apart.
  for (int k = 0; k < 200; ++k) r[72 + k] = static_cast<uint8_t>(k + channel);
  if (channel == 1) {
    // In the rectangle form the area starts with four `MotionNum` bytes at 72, then four
    // rectangles of 8 bytes from 76, then four sensitivities at 108 (76 + 4 * 8). What follows
    // keeps the pattern above.
    for (int k = 0; k < 4; ++k) r[72 + k] = static_cast<uint8_t>(k + 1);
    le::PutU16(r.data(), 440, 76, 0xFFFF);  // rectangle 0 x: -1
    le::PutU16(r.data(), 440, 82, 300);     // rectangle 0 h
    for (int k = 0; k < 4; ++k) r[108 + k] = static_cast<uint8_t>(50 + k);
  }
  r[280] = 7;  // Pirflag
  r[283] = 1;  // sendToFTP
  r[287] = 3;  // PageBit
  r[292] = 0x5A;
  r[294] = 1;  // Snapshot
  for (int k = 295; k < 312; ++k) r[k] = static_cast<uint8_t>(k);
  for (int w = 0; w < 8; ++w) le::PutU32(r.data(), 440, 312 + 4 * w, 0x80000000u + w);
  for (int k = 0; k < 96; ++k) r[344 + k] = static_cast<uint8_t>(k * 2);
  return r;
}

// Each test gets a fresh login and page, so no test starts with records held from another. Three
// outputs are fewer than the 16 the record has room for, which lets the tests tell shown outputs
// from kept bytes.
class AlarmMotionTest : public ::testing::Test {
 protected:
  AlarmMotionTest() : sim(paramtest::DeviceProfile(Params({Param(516, Records())}), 4)) {
    SetAlarmOutputs(sim.Session(), 3);
  }
  static std::vector<Bytes> Records() {
    std::vector<Bytes> out;
    for (int c = 0; c < 4; ++c) out.push_back(MotionRecord(c));
    return out;
  }
  paramtest::SimLogin sim;
  // Must come before `page`, which is bound to the object it owns.
  std::unique_ptr<CTablePage> pageHolder = paramtest::NewTablePage(516);
  CTablePage& page = *pageHolder;
};

TEST_F(AlarmMotionTest, QueryShowsEveryFieldBothRegionFormsAndTheOutputsTheDeviceHas) {
  Json::Value list = page.Query(sim.Call(), 0).Value();
  ASSERT_EQ(list.size(), 4u);
  for (Json::ArrayIndex c = 0; c < 4; ++c) {
    EXPECT_EQ(list[c]["ch"].asInt(), static_cast<int>(c));
    // Both region forms are shown for each channel, whichever one its record holds.
    EXPECT_EQ(list[c]["BlockRegion"].size(), 200u);
    EXPECT_EQ(list[c]["RectRegion"]["MotionNum"].size(), 4u);
    EXPECT_EQ(list[c]["RectRegion"]["Rect"].size(), 4u);
    EXPECT_EQ(list[c]["RectRegion"]["Sensitivities"].size(), 4u);
  }
  const Json::Value& one = list[1];
  EXPECT_EQ(one["Sensitivity"].asInt(), 11);
  EXPECT_EQ(one["RecordChannel"].asInt64(), 4294967295LL);
  EXPECT_EQ(one["RegionSetting"].size(), 32u);
  EXPECT_EQ(one["RegionSetting"][31].asInt(), 31);
  EXPECT_EQ(one["MbRow"].asInt(), 201);
  EXPECT_EQ(JsonWrite(one["AlarmOutManager"]), "[160,161,162]\n");
  // y and w were not set by hand and come from the pattern k + 1: bytes 78 and 79 are 7 and 8,
  // which gives 0x0807 = 2055, and bytes 80 and 81 are 9 and 10, which gives 0x0A09 = 2569.
  EXPECT_EQ(JsonWrite(one["RectRegion"]["Rect"][0]), "{\"h\":300,\"w\":2569,\"x\":-1,\"y\":2055}\n");
  EXPECT_EQ(JsonWrite(one["RectRegion"]["Sensitivities"]), "[50,51,52,53]\n");
  EXPECT_EQ(one["RecordChannel_EX"][7].asInt64(), 0x80000007LL);
  ASSERT_EQ(one["AlarmOutManagerEx"].size(), 3u);
  EXPECT_EQ(one["AlarmOutManagerEx"][2].size(), 32u);
  // Row 2, entry 31 is byte 2 * 32 + 31 = 95, filled with 95 * 2 = 190.
  EXPECT_EQ(one["AlarmOutManagerEx"][2][31].asInt(), 190);
  for (const char* key : {"Pirflag", "onlySDexit", "PageBit", "Snapshot", "FTPUpload", "CloudNotify", "Distance"})
    EXPECT_TRUE(one.isMember(key)) << key;
  // No outputs: no key.
  SetAlarmOutputs(sim.Session(), 0);
  EXPECT_FALSE(page.Query(sim.Call(), 0).Value()[0].isMember("AlarmOutManager"));
  // More outputs than the record has room for: the room.
  SetAlarmOutputs(sim.Session(), 40);
  EXPECT_EQ(page.Query(sim.Call(), 0).Value()[0]["AlarmOutManager"].size(), 16u);
}

TEST_F(AlarmMotionTest, SetWritesTheRegionFormTheRecordHeldAndKeepsWhatIsNotWritten) {
  ASSERT_TRUE(page.Query(sim.Call(), 0).Ok());
  // The same element goes to channel 0 (grid) and channel 1 (rectangles) and carries both region
  // forms, so the held record alone decides which one is written. The `MbRow` of 5 must not change
  // that.
  const std::string element = R"({"Sensitivity":300,"ChnSwitch":-1,"RecordChannel":4294967295.0,
      "MbRow":5,"MbCol":5,"Pirflag":1,"PageBit":9,"onlySDexit":9,
      "RegionSetting":[9,8],"AlarmOutManager":[1,2,3,4],
      "BlockRegion":[100,101,102],
      "RectRegion":{"MotionNum":[4],"Rect":[{"x":-2,"y":70000}],"Sensitivities":[9,9,9,9]}})";
  ASSERT_EQ(page.Set(sim.Call(), J("[" + element + "," + element + "]")), ParamResultDone);
  std::vector<Bytes> w = OnlyWrite();
  ASSERT_EQ(w.size(), 4u);  // every held record goes back
  Bytes grid = MotionRecord(0), rect = MotionRecord(1);
  // Numbers are cut to their low 8 bits: 300 - 256 = 44, and -1 becomes 255.
  EXPECT_EQ(w[0][8], 44);
  EXPECT_EQ(w[0][9], 255);
  EXPECT_EQ(le::U32(w[0].data(), 440, 12), 0xFFFFFFFFu);
  for (size_t at : {52, 53, 280, 282, 287}) EXPECT_EQ(w[0][at], grid[at]) << at;  // never written
  EXPECT_EQ(w[0][20], 9);
  EXPECT_EQ(w[0][21], 8);
  EXPECT_EQ(w[0][22], 2);  // past the list given: kept
  EXPECT_EQ(w[0][56], 1);
  EXPECT_EQ(w[0][58], 3);
  EXPECT_EQ(w[0][59], grid[59]);  // three outputs: the fourth is kept
  // Grid form: the blocks given, the rest as held; the rectangles ignored.
  EXPECT_EQ(w[0][72], 100);
  EXPECT_EQ(w[0][74], 102);
  EXPECT_TRUE(std::equal(w[0].begin() + 75, w[0].begin() + 272, grid.begin() + 75));
  // Rectangle form: all four rectangles, missing values 0; the blocks ignored.
  EXPECT_EQ(w[1][72], 4);
  EXPECT_EQ(w[1][73], 0);
  // -2 as 16 bits is 0xFFFE, and 70000 is cut to 70000 - 65536 = 4464. The height was 300 and is
  // absent from the element, so it becomes 0.
  EXPECT_EQ(le::U16(w[1].data(), 440, 76), 0xFFFE);
  EXPECT_EQ(le::U16(w[1].data(), 440, 78), 70000 & 0xFFFF);
  EXPECT_EQ(le::U16(w[1].data(), 440, 82), 0);
  EXPECT_EQ(w[1][108], 9);
  // The rectangle form ends at byte 111. The bytes behind it are not part of it and stay as held.
  EXPECT_TRUE(std::equal(w[1].begin() + 112, w[1].begin() + 272, rect.begin() + 112));
  // Keys the element lacks: cleared, except the snapshot switch.
  EXPECT_EQ(w[0][10], 0);   // SendEmail
  EXPECT_EQ(w[0][283], 0);  // sendToFTP
  EXPECT_EQ(w[0][294], 1);  // Snapshot kept
  // The channel words have no keep-when-absent rule, unlike the snapshot switch, so a missing list
  // clears them.
  EXPECT_EQ(le::U32(w[0].data(), 440, 312), 0u);
  EXPECT_EQ(w[0][344], 0);
  // Bytes of no key, and records no element names, go back as read.
  EXPECT_EQ(w[0][292], 0x5A);
  EXPECT_TRUE(std::equal(w[0].begin() + 295, w[0].begin() + 312, grid.begin() + 295));
  EXPECT_EQ(w[2], MotionRecord(2));
  EXPECT_EQ(w[3], MotionRecord(3));
}

TEST_F(AlarmMotionTest, ListsLongerThanTheirRoomAreCut) {
  // 40 outputs exceed the room of 16, so here the record's size sets the limit and not the
  // device's count.
  SetAlarmOutputs(sim.Session(), 40);
  ASSERT_TRUE(page.Query(sim.Call(), 0).Ok());
  Json::Value element(Json::objectValue);
  for (int k = 0; k < 50; ++k) element["RegionSetting"].append(7);
  for (int k = 0; k < 300; ++k) element["BlockRegion"].append(6);
  for (int k = 0; k < 40; ++k) element["AlarmOutManager"].append(5);
  for (int k = 0; k < 12; ++k) element["RecordChannel_EX"].append(4);
  element["Snapshot"] = 1;
  Json::Value list(Json::arrayValue);
  list.append(element);
  ASSERT_EQ(page.Set(sim.Call(), list), ParamResultDone);
  Bytes w = OnlyWrite()[0], held = MotionRecord(0);
  // Each pair below looks at the last byte of a list and the one after it: `RegionSetting` ends at
  // 20 + 31 = 51, and byte 52 must not receive its 33rd value.
  EXPECT_EQ(w[51], 7);
  EXPECT_EQ(w[52], held[52]);
  // The last of 16 outputs is at 56 + 15 = 71. Values beyond it would run into the region area,
  // which starts at 72.
  EXPECT_EQ(w[71], 5);
  EXPECT_EQ(w[271], 6);
  EXPECT_EQ(w[272], 0);  // FtpLink: absent from the element
  // The eighth and last channel word is at 312 + 7 * 4 = 340.
  EXPECT_EQ(le::U32(w.data(), 440, 340), 4u);
  EXPECT_EQ(w[344], 0);
}

TEST_F(AlarmMotionTest, OneChannelReadRefreshesThatChannelForTheNextWrite) {
  ASSERT_TRUE(page.Query(sim.Call(), 0).Ok());
  // Changes channel 2 on the device behind the page's back, so the page still holds the old value
  // 12 until it reads that channel again.
  std::vector<Bytes> changed = Records();
  changed[2][8] = 99;
  ParamSetRequest raw{};
  raw.ParamType = 516;
  Bytes all;
  for (const Bytes& r : changed) all.insert(all.end(), r.begin(), r.end());
  // `raw` only points into `all`, so `all` must live until the call returns. It holds the four
  // records back to back, 4 * 440 bytes.
  raw.Items = all.data();
  raw.Count = 4;
  ASSERT_EQ(KxNetSetParam(sim.Login(), &raw), 1);
  Json::Value one = page.QueryChannel(sim.Call(), 2).Value();
  EXPECT_EQ(one["ch"].asInt(), 2);
  EXPECT_EQ(one["Sensitivity"].asInt(), 99);
  EXPECT_EQ(one["AlarmOutManager"].size(), 3u);
  // An empty list changes nothing but still sends the held records, which makes them visible to
  // the test.
  ASSERT_EQ(page.Set(sim.Call(), J("[]")), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  // The direct write above is recorded too, so the page's own write is the last one. Channel 1
  // still has 10 + 1 = 11.
  EXPECT_EQ(writes.back().items[2][8], 99);
  EXPECT_EQ(writes.back().items[1][8], 11);
  // A result of 0 is a failed read and 2 a missing right, and the page gives each its own answer.
  KxNetTestInjectResult("KxNetQueryParam", 0);
  EXPECT_EQ(Text(page.QueryChannel(sim.Call(), 2)), "err");
  KxNetTestInjectResult("KxNetQueryParam", 2);
  EXPECT_EQ(Text(page.QueryChannel(sim.Call(), 2)), "no_right");
}

TEST_F(AlarmMotionTest, WritesThatCannotBeSentAnswerFailed) {
  EXPECT_EQ(page.Set(sim.Call(), J("[{}]")), ParamResultFailed);  // nothing read yet
  ASSERT_TRUE(page.Query(sim.Call(), 0).Ok());
  // In turn: no list, an object instead of a list, five elements for four records, a negative
  // number in an unsigned list, text for a number, and a list where an object belongs. The last
  // one sits in the second element, so a good first element does not get sent alone.
  for (const char* text : {"null", "{}", "[{},{},{},{},{}]", R"([{"RegionSetting":[-1]}])",
                           R"([{"Sensitivity":"high"}])", R"([{},{"RectRegion":[1]}])"})
    EXPECT_EQ(page.Set(sim.Call(), J(text)), ParamResultFailed) << text;
  // Counted before the injected result below, since that write does reach the device call.
  EXPECT_EQ(KxNetTestCallCount("KxNetSetParam"), 0);
  KxNetTestInjectResult("KxNetSetParam", 2);
  EXPECT_EQ(page.Set(sim.Call(), J("[]")), ParamResultNoRight);
}

// The PIR record: the motion record's first 280 bytes, its own tail and the
// detection area.
Bytes PirRecord() {
  Bytes r = Sized(472);
  le::PutU32(r.data(), 472, 4, 1);
  r[52] = 18;
  r[280] = 4;  // PIRFlag
  r[281] = 0x11;
  r[288] = 1;  // sendToFTP
  r[289] = 1;  // Snapshot
  // Eight points of 4 bytes, x before y, fill bytes 440 to 471, the end of the record. The x
  // values are above 32767, so reading them as signed numbers would show.
  for (int k = 0; k < 8; ++k) {
    le::PutU16(r.data(), 472, 440 + 4 * k, static_cast<uint16_t>(60000 + k));
    le::PutU16(r.data(), 472, 442 + 4 * k, static_cast<uint16_t>(k));
  }
  return r;
}

TEST(AlarmPIRTest, DetectAreaSwitchesKeptWhenAbsentAndItsOwnKeys) {
  paramtest::SimLogin sim(paramtest::DeviceProfile(Params({Param(723, {PirRecord()})}), 1));
  std::unique_ptr<CTablePage> pageHolder = paramtest::NewTablePage(723);
  CTablePage& page = *pageHolder;
  Json::Value one = page.Query(sim.Call(), 0).Value()[0];
  EXPECT_EQ(one["PIRFlag"].asInt(), 4);
  EXPECT_EQ(one["DetectArea"].size(), 8u);
  EXPECT_EQ(JsonWrite(one["DetectArea"][7]), "{\"x\":60007,\"y\":7}\n");
  for (const char* key : {"Pirflag", "SensitivityExNight", "onlySDexit", "Distance", "PageBit", "FTPUpload"})
    EXPECT_FALSE(one.isMember(key)) << key;
  // Three points: points 3 to 7 keep their values.
  ASSERT_EQ(page.Set(sim.Call(), J(R"([{"DetectArea":[{},{},{}]}])")), ParamResultDone);
  Bytes w = OnlyWrite()[0];
  // x of point 2 is at 440 + 2 * 4 = 448 and x of point 3 at 452; y of point 7 is at 440 + 7 * 4 +
  // 2 = 470.
  EXPECT_EQ(le::U16(w.data(), 472, 448), 0);
  EXPECT_EQ(le::U16(w.data(), 472, 452), 60003);
  EXPECT_EQ(le::U16(w.data(), 472, 470), 7);
  EXPECT_EQ(w[280], 4);
  EXPECT_EQ(w[281], 0x11);
  EXPECT_EQ(w[288], 1);  // sendToFTP and Snapshot absent: kept
  EXPECT_EQ(w[289], 1);
  // Values cut to 16 bits; a ninth point has no place.
  ASSERT_EQ(page.Set(sim.Call(), J(R"([{"PIRFlag":9,"DetectArea":[{"x":1,"y":2},{"x":70000},{"y":3},{},{},{},{},{"x":8},
                          {"x":9,"y":9}]}])")),
            ParamResultDone);
  Bytes again = Writes().back().items[0];
  // The element sends 9, but the flag is not written and stays 4.
  EXPECT_EQ(again[280], 4);
  EXPECT_EQ(le::U16(again.data(), 472, 440), 1);
  EXPECT_EQ(le::U16(again.data(), 472, 442), 2);
  EXPECT_EQ(le::U16(again.data(), 472, 444), 70000 & 0xFFFF);
  EXPECT_EQ(le::U16(again.data(), 472, 446), 0);
  // The eighth point gives only x, so its y goes from 7 to 0.
  EXPECT_EQ(le::U16(again.data(), 472, 468), 8);
  EXPECT_EQ(le::U16(again.data(), 472, 470), 0);
}

}  // namespace
