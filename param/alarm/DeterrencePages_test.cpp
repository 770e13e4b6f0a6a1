// The flood-light, sound alarm, lens-cover and I/O sensor pages: region
// forms, schedules, keys written only when present, alarm-output counts and
// the sensor names.
#include <gtest/gtest.h>

#include <string>

#include "param/alarm/AlarmTestSupport.h"
#include "param/analytics/AnalyticsTestSupport.h"

using namespace alarmtest;
using analyticstest::One;
using analyticstest::RecordDevice;

namespace {

// The row count is also the pattern's seed, so the same call later rebuilds exactly what the
// device held.
Bytes FloodRecord(uint8_t rows) {
  Bytes r = Pattern(624, rows);
  r[13] = rows;
  return r;
}

// No element here gives "MbRow", so the form can only come from byte 13 of the record read before
// the write. Counts 200 and 202 take the rectangles; 18 and 199 take the grid.
TEST(FloodLightTest, TheCachedRowCountChoosesTheRegionForm) {
  struct Row {
    uint8_t rows;
    const char* element;
    std::vector<std::pair<size_t, uint8_t>> changed;  // region bytes written
    size_t kept;                                      // first region byte left as read
  };
  // The rectangle form fills 40 bytes: counts at 400 to 403, four rectangles of 8 bytes at 404 to
  // 435, sensitivities at 436 to 439. Coordinates keep their low 16 bits: 70000 is 0x11170, stored
  // as 0x70 0x11, and -1 becomes 0xFF 0xFF.
  const Row rows[] = {
      // Rectangles: four counts, four rectangles and four sensitivities, a
      // missing entry 0; "BlockRegion" is not read.
      {200,
       R"({"BlockRegion":[9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9],
               "RectRegion":{"MotionNum":[1,2],"Rect":[{"x":70000,"y":-1}],"Sensitivities":[5]}})",
       {{400, 1},
        {401, 2},
        {402, 0},
        {403, 0},
        {404, 0x70},
        {405, 0x11},
        {406, 0xFF},
        {407, 0xFF},
        {408, 0},
        {412, 0},
        {435, 0},
        {436, 5},
        {439, 0}},
       440},
      {202, R"({"RectRegion":{}})", {{400, 0}, {420, 0}, {439, 0}}, 440},
      // The grid: as many bytes as given; "RectRegion" is not read.
      {18, R"({"BlockRegion":[9,8],"RectRegion":{"MotionNum":[1,1,1,1]}})", {{400, 9}, {401, 8}}, 402},
      {18, R"({"BlockRegion":[]})", {}, 400},
      {199, R"({})", {}, 400},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.element);
    RecordDevice d(838, 838, {FloodRecord(row.rows)});
    Json::Value shown = d.Read()[0];
    EXPECT_EQ(shown["MbRow"].asInt(), row.rows);
    ASSERT_EQ(shown["BlockRegion"].size(), 200u);  // both forms always shown
    // Both forms are views of the same bytes: grid entry 2 and the third count are each byte 402.
    EXPECT_EQ(shown["BlockRegion"][2], shown["RectRegion"]["MotionNum"][2]);
    Bytes held = FloodRecord(row.rows), w = d.ReadAndWrite(One(J(row.element)))[0];
    for (auto [at, value] : row.changed) EXPECT_EQ(w[at], value) << at;
    // Compares the rest of the region, up to its end at 600, with the record as read; this catches
    // a write that clears more than its form covers.
    EXPECT_TRUE(std::equal(w.begin() + static_cast<long>(row.kept), w.begin() + 600,
                           held.begin() + static_cast<long>(row.kept)));
    EXPECT_EQ(w[13], row.rows);  // never written
  }
}

TEST(FloodLightTest, AGridOfMoreThanTwoHundredBytesStopsAtTheRegion) {
  RecordDevice d(838, 838, {FloodRecord(18)});
  Json::Value element = J(R"({"AlarmOutTime":7})");
  // The region runs from 400 to 599, so 50 of these entries have no room. Byte 600 belongs to
  // "AlarmOutTime", whose 7 would be lost if they ran on.
  for (int k = 0; k < 250; ++k) element["BlockRegion"].append(3);
  Bytes w = d.ReadAndWrite(One(element))[0];
  EXPECT_EQ(w[599], 3);
  EXPECT_EQ(w[600], 7);
}

// Slot bytes are shown by their bit 0 and written whole as 0 or 1.
TEST(ScheduleSlotBytesTest, ShownByBitZeroAndRewrittenAsZeroOrOne) {
  struct Page {
    int pageId;
    uint32_t size, slots;
    const char* week;
  };
  for (Page p : {Page{838, 624, 16, "Flood"}, Page{861, 664, 24, "Sound"}}) {
    SCOPED_TRACE(p.week);
    Bytes r = Sized(p.size);
    r[p.slots + 0] = 1;
    r[p.slots + 1] = 2;
    r[p.slots + 2] = 3;
    r[p.slots + 48 + 47] = 0xFF;
    RecordDevice d(p.pageId, static_cast<uint32_t>(p.pageId), {r});
    Json::Value shown = d.Read();
    const std::string lo = std::string(p.week) + "Lo", hi = std::string(p.week) + "Hi";
    // Slots 0 and 2 have bit 0 set, giving 1 + 4 = 5; the 2 in slot 1 has it clear and counts as
    // off.
    EXPECT_EQ(shown[0][p.week][0][lo].asUInt(), 5u);
    // The high word starts at slot 32, so slot 47 is its bit 15.
    EXPECT_EQ(shown[0][p.week][1][hi].asUInt(), 0x8000u);
    Bytes w = d.ReadAndWrite(shown)[0];
    EXPECT_EQ(w[p.slots + 0], 1);
    EXPECT_EQ(w[p.slots + 1], 0);
    EXPECT_EQ(w[p.slots + 2], 1);
    EXPECT_EQ(w[p.slots + 48 + 47], 1);
    w = d.ReadAndWrite(J("[{}]"))[0];  // no week: every slot clear
    // 336 is seven days of 48 slots.
    for (uint32_t s = 0; s < 336; ++s) EXPECT_EQ(w[p.slots + s], 0) << s;
  }
}

// Keys written only when present and not null; a missing switch beside them
// writes 0.
TEST(AlarmKeysTest, KeysWrittenOnlyWhenPresent) {
  struct Row {
    int pageId;
    uint32_t size;
    const char* key;
    size_t at, switchAt;  // the key's byte; a byte always written
  };
  // Byte 459 of the sound record is "FtpVideoLink", so both of its rows share one switch.
  const Row rows[] = {
      {838, 624, "SirenType", 612, 607}, {861, 664, "sendToFTP", 22, 459}, {861, 664, "Snapshot", 23, 459}};
  for (const Row& row : rows)
    for (const char* value : {"", "null", "300"}) {
      // An empty value stands for leaving the key out altogether; the element is then "{}".
      SCOPED_TRACE(std::string(row.key) + " " + value);
      Bytes r = Pattern(row.size, 7);
      // A value that is neither 0 nor 44 tells a byte left alone from one cleared or written.
      r[row.at] = 0x5A;
      r[row.switchAt] = 0x5A;
      RecordDevice d(row.pageId, static_cast<uint32_t>(row.pageId), {r});
      std::string element = *value ? std::string("{\"") + row.key + "\":" + value + "}" : "{}";
      Bytes w = d.ReadAndWrite(One(J(element)))[0];
      // 300 keeps its low 8 bits, 300 - 256 = 44.
      EXPECT_EQ(w[row.at], std::string(value) == "300" ? 44 : 0x5A);
      EXPECT_EQ(w[row.switchAt], 0);
    }
}

// "AlarmOutManager" follows the device's output count as the last answer saw
// it, within the record's room of 17.
TEST(AlarmKeysTest, OutputCountsWithinTheRoomOfSeventeen) {
  struct Page {
    int pageId;
    uint32_t size, at, after;
    const char* index;  // "ch", or none
  };
  // `after` is the byte just past the room: 442 + 17 = 459 and 56 + 17 = 73. It belongs to
  // "FtpVideoLink", so a list that ran over would show there.
  for (Page p : {Page{861, 664, 442, 459, "ch"}, Page{592, 88, 56, 73, nullptr}})
    for (int outputs : {0, 4, 20}) {
      SCOPED_TRACE(std::to_string(p.pageId) + ", " + std::to_string(outputs) + " outputs");
      Bytes r = Pattern(p.size, 3);
      RecordDevice d(p.pageId, static_cast<uint32_t>(p.pageId), {r});
      SetAlarmOutputs(d.sim.Session(), static_cast<uint8_t>(outputs));
      Json::Value shown = d.Read()[0];
      // 20 outputs are cut to 17 and 4 stay 4; with 0 the key is left out of the answer instead of
      // being an empty list.
      const unsigned room = outputs > 17 ? 17u : static_cast<unsigned>(outputs);
      EXPECT_EQ(shown.isMember("AlarmOutManager"), outputs > 0);
      EXPECT_EQ(shown["AlarmOutManager"].size(), room);
      EXPECT_EQ(shown.isMember("ch"), p.index != nullptr);
      Json::Value element = J(R"({"FtpVideoLink":6})");
      for (int k = 0; k < 25; ++k) element["AlarmOutManager"].append(k + 100);
      // Set is called without a new read, so the count noted by the read above still decides how
      // many entries are stored. With 4 noted, four of the 25 given are written although the
      // device now says 2.
      SetAlarmOutputs(d.sim.Session(), 2);  // a count read at the write is not used
      ASSERT_EQ(d.page->Set(d.Call(), One(element)), ParamResultDone);
      Bytes w = Writes().back().items[0];
      // Entries past the noted count keep the bytes read; with 0 outputs all 17 do.
      for (unsigned k = 0; k < 17; ++k) EXPECT_EQ(unsigned{w[p.at + k]}, k < room ? 100 + k : r[p.at + k]) << k;
      EXPECT_EQ(w[p.after], 6);
    }
}

TEST(LensShadeTest, NoIndexAndADefaultsReadGivesTheCurrentValues) {
  RecordDevice d(592, 592, {Pattern(88, 1), Pattern(88, 2)}, 2);
  Json::Value shown = d.Read();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown[0].isMember("ch"));
  EXPECT_EQ(shown[0]["Alarmout"].asInt(), Pattern(88, 1)[12]);
  KxNetTestInjectResult("KxNetQueryDefaultParam", 0);  // never asked
  EXPECT_EQ(Text(d.page->Query(d.Call(), 1)), JsonWrite(shown));
}

Bytes SensorBlock() {
  Bytes b = Pattern(1056, 818);
  // Above the signed 32-bit range, so the flag has to pass through JSON as unsigned.
  le::PutU32(b.data(), b.size(), 4, 0xFFFFFFFEu);
  // Sixteen names of 64 bytes fill 32 to 1055. Each is zeroed behind its letter because a write
  // pads names with zeros, and pattern bytes left there would not come back.
  for (size_t k = 0; k < 16; ++k) {
    std::fill(b.begin() + 32 + 64 * static_cast<long>(k), b.begin() + 96 + 64 * static_cast<long>(k), 0);
    b[32 + 64 * k] = static_cast<uint8_t>('A' + k);
  }
  // Fills the last name to its end with no terminator, so a reader has to stop at the field's
  // width.
  std::fill(b.begin() + 32 + 64 * 15, b.end(), 'z');  // a name of all 64 bytes
  return b;
}

struct SensorDevice {
  // The profile has no records, only the block, and the list is not per channel.
  SensorDevice() : sim(paramtest::DeviceProfile(Params({Param(818, {}, SensorBlock(), false, 0)}), 1)) {}
  PageCall Call() const { return sim.Call(); }
  paramtest::SimLogin sim;
  std::unique_ptr<CParamBase> page = CPageRegistry::Global().Create(818);
};

TEST(IOAlarmManageTest, OneObjectWhoseFlagsAndNamesComeBack) {
  SensorDevice d;
  const std::string text = Text(d.page->Query(d.Call(), 1));
  // The text must open with the object itself, not a list around it; "ChangeDispatched" leads
  // because the JSON library keeps keys sorted.
  EXPECT_EQ(text.rfind("{\"ChangeDispatched\":[", 0), 0u) << text;
  Json::Value shown = J(text);
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown["DispatchedFlag"].asUInt(), 0xFFFFFFFEu);
  EXPECT_EQ(shown["SensorName"][1].asString(), "B");
  EXPECT_EQ(shown["SensorName"][15].asString(), std::string(64, 'z'));
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);  // a flag above 2^31 goes back as shown
  EXPECT_EQ(Writes().back().whole, SensorBlock());
  // The block is read through another call than the record pages use, and there a result of 2
  // counts as success.
  KxNetTestInjectResult("KxNetQueryParamEx", 2);  // only 0 fails
  EXPECT_NE(Text(d.page->Query(d.Call(), 0)), "no_right");
  KxNetTestInjectResult("KxNetQueryParamEx", 0);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
}

TEST(IOAlarmManageTest, NamesGivenClearTheRestAndAreCutAtSixtyFourBytes) {
  SensorDevice d;
  ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
  // -1 is accepted for this flag and stored as all 32 bits set.
  Json::Value set = J(R"({"DispatchedFlag":-1,"ChangeDispatched":[7]})");
  set["SensorName"].append("door");
  set["SensorName"].append(std::string(64, 'x'));
  // The three names cover a short one, one that fits exactly and one that is 6 bytes too long.
  set["SensorName"].append(std::string(70, 'y'));
  ASSERT_EQ(d.page->Set(d.Call(), set), ParamResultDone);
  Bytes w = Writes().back().whole;
  EXPECT_EQ(le::U32(w.data(), w.size(), 4), 0xFFFFFFFFu);
  EXPECT_EQ(w[16], 7);
  // Entries after the one given are cleared, not kept.
  EXPECT_EQ(w[17], 0);
  EXPECT_EQ(le::Text(w.data(), w.size(), 32, 64), "door");
  EXPECT_EQ(le::Text(w.data(), w.size(), 96, 64), std::string(64, 'x'));
  EXPECT_EQ(le::Text(w.data(), w.size(), 160, 64), std::string(64, 'y'));
  // The fourth name starts at 32 + 3 * 64 = 224. Zeros from there on show that the long third name
  // did not spill over and that names not given are emptied.
  for (size_t at = 224; at < 1056; ++at) EXPECT_EQ(w[at], 0) << at;
  EXPECT_EQ(d.page->Set(d.Call(), J("[]")), ParamResultFailed);  // one object, not a list
}

}  // namespace
