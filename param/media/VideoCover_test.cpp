// The privacy mask page: the region by the device's mask mode, the switch
// bits, the keys written only when present, lists cut at their room, the
// one-channel read, and the whole road through the control.
#include <gtest/gtest.h>

#include "param/analytics/AnalyticsTestSupport.h"
#include "testing/PageHarness.h"

using namespace alarmtest;
using namespace analyticstest;

namespace {

// A record in `mode` with the switch 3, the unused bits of byte 8 set,
// rectangle k at (10k, -k) and further rectangle k at x 100 + k.
Bytes CoverRecord(uint8_t mode) {
  Bytes r = Sized(308);
  le::PutU32(r.data(), 308, 4, 1);
  // Bits 0-1 are the switch and bits 2-3 the mode, so mode 2 gives 0xFB. Bits 4-7 belong to no
  // field and must survive a write.
  r[8] = static_cast<uint8_t>(0xF0 | mode << 2 | 3);
  r[9] = 5;
  // Byte 10 belongs to no field either; a write has to leave it as it is.
  r[10] = 0x77;
  r[11] = 6;
  // Rectangle k starts at 12 + 24k with a word that no field covers, followed by its switch, x and
  // y. The grid uses the same bytes, so in mode 1 cell 0 reads 0xA0 and cell 4 reads the 1 of the
  // first switch.
  for (uint32_t k = 0; k < 8; ++k) {
    le::PutU32(r.data(), 308, 12 + 24 * k, 0xA0 + k);
    le::PutU32(r.data(), 308, 16 + 24 * k, k + 1);
    le::PutU32(r.data(), 308, 20 + 24 * k, 10 * k);
    le::PutU32(r.data(), 308, 24 + 24 * k, static_cast<uint32_t>(-static_cast<int32_t>(k)));
  }
  // The further rectangles start at 204 and x lies 8 bytes in, hence 212.
  for (uint32_t k = 0; k < 4; ++k) le::PutU32(r.data(), 308, 212 + 24 * k, 100 + k);
  le::PutU32(r.data(), 308, 300, 1920);
  le::PutU32(r.data(), 308, 304, 1080);
  return r;
}

TEST(VideoCover, TheModeChoosesTheRegionShown) {
  for (uint8_t mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(static_cast<int>(mode));
    const Bytes r = CoverRecord(mode);
    RecordDevice d(509, 509, {r}, 1);
    const Json::Value one = d.Read()[0];
    EXPECT_EQ(one["VideoCoverSwitch"].asInt(), 3);
    EXPECT_EQ(one["ShelterMode"].asInt(), mode);
    EXPECT_EQ(one["VideoCoverNum"].asInt(), 5);
    EXPECT_EQ(one["mosaicLevel"].asInt(), 6);
    EXPECT_EQ(one["resWidth"].asUInt(), 1920u);
    EXPECT_EQ(one["VideoCoverArea2"][3]["x"].asInt(), 103);
    // Both region keys show in modes 0 and 1, and neither in modes 2 and 3. The form that is not
    // in use reads as zeros, which the checks below rely on.
    EXPECT_EQ(one.isMember("VideoCoverArea"), mode < 2);
    EXPECT_EQ(one.isMember("regionSonix"), mode < 2);
    if (mode >= 2) continue;
    ASSERT_EQ(one["VideoCoverArea"].size(), 8u);
    ASSERT_EQ(one["regionSonix"].size(), 48u);
    EXPECT_EQ(JsonWrite(one["VideoCoverArea"][7]), mode == 0 ? "{\"CoverSwitch\":8,\"h\":0,\"w\":0,\"x\":70,\"y\":-7}\n"
                                                             : "{\"CoverSwitch\":0,\"h\":0,\"w\":0,\"x\":0,\"y\":0}\n");
    EXPECT_EQ(one["regionSonix"][0].asInt(), mode == 1 ? 0xA0 : 0);
    EXPECT_EQ(one["regionSonix"][4].asInt(), mode == 1 ? 1 : 0);
  }
}

// The element carries both region forms and a ShelterMode of 1. The mode stored in the record
// decides which form is written, and modes 2 and 3 write neither.
TEST(VideoCover, AWriteFollowsTheDevicesModeAndKeepsWhatItIsNotGiven) {
  const Json::Value element = J(R"({"VideoCoverSwitch":1,"ShelterMode":1,
      "VideoCoverArea":[{"CoverSwitch":9,"x":1,"y":2,"w":3,"h":4}],"regionSonix":[200,201]})");
  for (uint8_t mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(static_cast<int>(mode));
    const Bytes before = CoverRecord(mode);
    RecordDevice d(509, 509, {before}, 1);
    const std::vector<Bytes> sent = d.ReadAndWrite(One(element));
    ASSERT_EQ(sent.size(), 1u);
    Bytes expected = before;
    expected[8] = static_cast<uint8_t>(0xF0 | mode << 2 | 1);  // the mode stays
    if (mode == 0) {
      // The words from byte 16 on become 9, 1, 2, 3, 4: the switch, x, y, w and h of rectangle 0.
      // Rectangles 1 to 7 are not in the list and keep their bytes.
      for (uint32_t i = 0; i < 5; ++i) le::PutU32(expected.data(), 308, 16 + 4 * i, i ? i : 9);
    } else if (mode == 1) {
      // Unlike the rectangles, the grid is written whole: the 46 cells the list does not reach
      // become 0.
      for (uint32_t i = 0; i < 48; ++i) expected[12 + i] = 0;
      expected[12] = 200;
      expected[13] = 201;
    }
    EXPECT_EQ(sent[0], expected);  // mosaic level and further rectangles kept
  }
}

TEST(VideoCover, AMissingSwitchClearsItsBitsAndGivenKeysAreWritten) {
  const Bytes before = CoverRecord(2);
  RecordDevice d(509, 509, {before}, 1);
  const std::vector<Bytes> sent = d.ReadAndWrite(One(J(R"({"mosaicLevel":300,"VideoCoverArea2":[{"x":-5}]})")));
  ASSERT_EQ(sent.size(), 1u);
  // The byte was 0xFB. The absent switch is written as 0 and clears bits 0-1, while mode 2 and the
  // high bits stay.
  EXPECT_EQ(sent[0][8], 0xF8);
  EXPECT_EQ(sent[0][11], 300 & 0xFF);
  EXPECT_EQ(static_cast<int32_t>(le::U32(sent[0].data(), 308, 212)), -5);
  EXPECT_EQ(le::U32(sent[0].data(), 308, 208), 0u);    // a missing key of a given rectangle
  // The x of further rectangle 1 is at 204 + 24 + 8 = 236 and keeps its 100 + 1.
  EXPECT_EQ(le::U32(sent[0].data(), 308, 236), 101u);  // further rectangle 1 not given
}

TEST(VideoCover, ListsLongerThanTheirRoomAreCut) {
  Json::Value element(Json::objectValue);
  for (int k = 0; k < 10; ++k) element["VideoCoverArea"].append(J("{\"x\":" + std::to_string(50 + k) + "}"));
  for (int k = 0; k < 6; ++k) element["VideoCoverArea2"].append(J("{\"x\":" + std::to_string(90 + k) + "}"));
  const Bytes before = CoverRecord(0);
  RecordDevice d(509, 509, {before}, 1);
  const std::vector<Bytes> sent = d.ReadAndWrite(One(element));
  ASSERT_EQ(sent.size(), 1u);
  // Entry 7 is the last with room and holds 50 + 7. An entry 8 would start at byte 204, inside the
  // further rectangles.
  EXPECT_EQ(le::U32(sent[0].data(), 308, 20 + 24 * 7), 57u);
  EXPECT_EQ(le::U32(sent[0].data(), 308, 212 + 24 * 3), 93u);
  // A fifth further rectangle would start at 204 + 96 = 300, over resWidth and resHeight, so these
  // last 8 bytes must be unchanged.
  EXPECT_EQ(Bytes(sent[0].begin() + 300, sent[0].end()), Bytes(before.begin() + 300, before.end()));
}

TEST(VideoCover, OneChannelReadRefreshesItsCachedRecord) {
  RecordDevice d(509, 509, {CoverRecord(0), CoverRecord(1)}, 2);
  d.Read();
  const PageAnswer one = d.page->QueryChannel(d.Call(), 1);
  ASSERT_TRUE(one.Ok());
  EXPECT_EQ(one.Value()["ch"].asInt(), 1);
  EXPECT_EQ(one.Value()["ShelterMode"].asInt(), 1);
  // Channels are asked for as a bit mask, so channel 1 is 1 << 1 = 2.
  EXPECT_EQ(KxNetTestCalls().back().arg2, 2);  // the mask of channel 1
}

TEST(VideoCover, ReadAndWriteThroughTheControl) {
  // Declared before the page, the simulated login is destroyed after it and outlives the control.
  paramtest::SimLogin sim(paramtest::DeviceProfile(Params({Param(509, {CoverRecord(0), CoverRecord(1)})}), 2));
  PageHarness page;
  ASSERT_NO_FATAL_FAILURE(paramtest::LogInThroughControl(page));
  EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":509,"Type":0,"SubType":1000}})"), "0");
  auto got = page.WaitEventContaining("\"SubType\":34");
  ASSERT_TRUE(got);
  Json::Value event = Parse(got->text);
  EXPECT_EQ(event["MainType"].asInt(), 5);
  EXPECT_EQ(event["Data"]["Page"].asInt(), 509);
  ASSERT_EQ(event["Data"]["ParamData"].size(), 2u);
  EXPECT_EQ(event["Data"]["ParamData"][1]["ShelterMode"].asInt(), 1);
  // The list has one element for two channels; it goes to channel 0, whose record is checked
  // below.
  EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":509,"Type":1,"SubType":2000,
                          "Param":[{"VideoCoverSwitch":2,"mosaicLevel":9}]}})"),
            "0");
  got = page.WaitEventContaining("\"SubType\":35");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, "{\"Data\":{\"Page\":509,\"ParamData\":{\"result\":1}},\"MainType\":5,\"SubType\":35}\n");
  std::vector<uint8_t> stored;
  ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 509, 0, false, stored));
  // Channel 0 began as 0xF3, in mode 0 with switch 3. Switch 2 replaces only the low two bits.
  EXPECT_EQ(stored[8], 0xF2);
  EXPECT_EQ(stored[11], 9);
}

}  // namespace
