// The alarm and mobile stream pages: their two kinds each, written back as
// shown, and their own rules.
#include <gtest/gtest.h>

#include "param/media/MediaTestSupport.h"

using namespace mediatest;

namespace {

// Stream records whose audio encoder byte is 0: it is written, never shown.
std::vector<Bytes> StreamRecords(uint32_t seed, int count = 4) {
  std::vector<Bytes> out = Records(seed, 228, count);
  // Writing back a shown object sets this byte to 0 because its key is missing. Any other value
  // here would make the round trips below differ from the records read.
  for (Bytes& r : out) r[117] = 0;
  return out;
}

// The page joins the two kinds by index: element i of the main stream gets alarm record i. Writing
// the result back unchanged must reproduce both sets of records byte for byte, as two separate
// writes.
TEST(AlarmEncode, ShowsBothStreamsByPositionAndWritesTheAlarmStreamFirst) {
  const std::vector<Bytes> alarm = StreamRecords(815), main = StreamRecords(570);
  PageOnDevice d(815, Params({Param(815, alarm), Param(570, main)}));
  Json::Value shown = d.page->Query(d.Call(), 0).Value();
  ASSERT_EQ(shown.size(), 4u);
  for (Json::ArrayIndex i = 0; i < 4; ++i) EXPECT_EQ(shown[i]["AlarmStream"]["ch"], shown[i]["ch"]);
  EXPECT_FALSE(shown[0].isMember("AudioEncType"));
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].paramType, 815u);
  EXPECT_EQ(writes[0].items, alarm);
  EXPECT_EQ(writes[1].paramType, 570u);
  EXPECT_EQ(writes[1].items, main);
  // Without "AlarmStream" the alarm record's set fields become 0.
  Json::Value bare = shown;
  // Set puts a null in the place of the missing object, so the alarm record is still sent, with
  // its fields converted from nothing.
  bare[1].removeMember("AlarmStream");
  ASSERT_EQ(d.page->Set(d.Call(), bare), ParamResultDone);
  // The first Set made writes 0 and 1, so index 2 is the alarm write of the second Set, and
  // items[1] is the record that lost its object.
  const Bytes cleared = Writes()[2].items[1];
  // The leading word equals the record size, 228, and is not among the cleared fields.
  EXPECT_EQ(le::U32(cleared.data(), 228, 0), 228u);
  for (size_t at : {8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 117, 118, 119, 120, 121}) EXPECT_EQ(cleared[at], 0) << at;
  EXPECT_EQ(cleared[15], alarm[1][15]);  // "Num" is never written
}

TEST(AlarmEncode, DefaultsOfBothKindsAndTheAnswersOfEachWrite) {
  PageOnDevice d(815, Params({Param(815, StreamRecords(815)), Param(570, StreamRecords(570))}));
  ASSERT_TRUE(d.page->Query(d.Call(), 1).Ok());
  // One call for the alarm stream and one for the main stream.
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 2);
  // Read the current records again, so that the writes below start from these and not from the
  // defaults.
  Json::Value shown = d.page->Query(d.Call(), 0).Value();
  // "writes" counts the sends reached. An alarm result other than success returns at once, leaving
  // one; a main stream failure shows only after the alarm stream was sent, making two.
  struct Case {
    int alarmResult, mainResult, answer, writes;
  } cases[] = {{2, 1, ParamResultNoRight, 1},
               {0, 1, ParamResultFailed, 1},
               {1, 2, ParamResultNoRight, 2},
               {1, 0, ParamResultFailed, 2}};
  for (const Case& c : cases) {
    const int before = KxNetTestCallCount("KxNetSetParam");
    KxNetTestInjectResult("KxNetSetParam", c.alarmResult);
    // Queued only when the main stream will be sent. Otherwise the unused result would be left
    // over for the next case's first write.
    if (c.writes == 2) KxNetTestInjectResult("KxNetSetParam", c.mainResult);
    EXPECT_EQ(d.page->Set(d.Call(), shown), c.answer) << c.alarmResult << "/" << c.mainResult;
    EXPECT_EQ(KxNetTestCallCount("KxNetSetParam") - before, c.writes);
  }
}

// With two alarm records and four main records, the merge stops after element 1. Set has the same
// bound, so it sends two alarm records and four main ones.
TEST(AlarmEncode, FewerAlarmRecordsThanMainRecords) {
  const std::vector<Bytes> alarm = StreamRecords(815, 2), main = StreamRecords(570, 4);
  PageOnDevice d(815, Params({Param(815, alarm, {}, false), Param(570, main)}));
  Json::Value shown = d.page->Query(d.Call(), 0).Value();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_TRUE(shown[1].isMember("AlarmStream"));
  EXPECT_FALSE(shown[2].isMember("AlarmStream"));
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  std::vector<KxNetTestWrite> writes = Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].items, alarm);
  EXPECT_EQ(writes[1].items, main);
}

TEST(AlarmEncode, AWrongValueInEitherStreamSendsNothing) {
  PageOnDevice d(815, Params({Param(815, StreamRecords(815)), Param(570, StreamRecords(570))}));
  Json::Value shown = d.page->Query(d.Call(), 0).Value();
  Json::Value badMain = shown, badAlarm = shown;
  // The bad value sits in the last main element, although the alarm stream is sent first. Nothing
  // goes out because Set converts both lists on copies of the records before it sends either.
  badMain[3]["Fps"] = "fast";
  badAlarm[0]["AlarmStream"]["Fps"] = "fast";
  EXPECT_EQ(d.page->Set(d.Call(), badMain), ParamResultFailed);
  EXPECT_EQ(d.page->Set(d.Call(), badAlarm), ParamResultFailed);
  EXPECT_TRUE(Writes().empty());
}

TEST(MobileEncode, PageControlChoosesTheFormAndAWriteKeepsIt) {
  std::vector<Bytes> area = Records(704, 256), stream = StreamRecords(572);
  for (Bytes& r : area) le::PutU16(r.data(), 256, 8, 0xFFFF);  // res_w -1
  struct Case {
    // 15 and 32 both lead to type 572, so the choice is not simply whether the word reaches 16.
    uint32_t pageControl, type;
  } cases[] = {{16, 704}, {15, 572}, {32, 572}};
  for (const Case& c : cases) {
    PageOnDevice d(572, Params({Param(704, area), Param(572, stream)}));
    d.SetInfoU32(416, c.pageControl);
    // The copy is taken after the page control word is set; it therefore contains that word, and
    // putting it back changes only the video format byte.
    DeviceInfo info = d.sim.Session()->DeviceInfoCopy();
    info[167] = 3;  // VideoFormat
    d.sim.Session()->SetDeviceInfoForTesting(info);
    Json::Value shown = d.page->Query(d.Call(), 1).Value();
    ASSERT_EQ(shown.size(), 4u) << c.pageControl;
    for (const Json::Value& s : shown) EXPECT_EQ(s["TvSystem"].asInt(), 3);
    // All cases ask for defaults, but only the 572 form makes the default call; the 704 form
    // answers without one.
    EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), c.type == 572 ? 1 : 0);
    EXPECT_EQ(shown[0].isMember("rect"), c.type == 704);
    EXPECT_FALSE(shown[0].isMember("AMRSwitch"));
    EXPECT_TRUE(shown[0].isMember("AudioEncType") && shown[0].isMember("VideoSwitch"));
    if (c.type == 704) { EXPECT_EQ(shown[0]["res_w"].asInt(), -1); }
    d.SetInfoU32(416, c.type == 704 ? 0 : 16);  // the device's word changes; the write keeps the read's form
    ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].paramType, c.type);
    EXPECT_EQ(Writes()[0].items, c.type == 704 ? area : stream);
  }
}

// Wide integers are cut to 16 bits rather than refused: 70000 - 65536 = 4464, and -2 becomes
// 0xFFFE.
TEST(MobileEncode, AreaMembersTakeAnyIntegerAndKeepItsLowBits) {
  PageOnDevice d(572, Params({Param(704, Records(704, 256))}));
  d.SetInfoU32(416, 16);
  Json::Value shown = d.page->Query(d.Call(), 0).Value();
  shown[0]["rect"]["x"] = 70000;
  shown[0]["rect"]["y"] = -2;
  shown[0]["res_w"] = 5;
  shown[0].removeMember("areaSwitch");
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  const Bytes r = OnlyWrite()[0];
  EXPECT_EQ(le::U16(r.data(), 256, 12), 4464);
  EXPECT_EQ(le::U16(r.data(), 256, 14), 0xFFFE);
  // Records gives the same bytes for the same seed, so this is the value as read: the 5 given for
  // "res_w" was not written.
  EXPECT_EQ(le::U16(r.data(), 256, 8), le::U16(Records(704, 256)[0].data(), 256, 8));
  // The removed "areaSwitch" is written as 0, not kept.
  EXPECT_EQ(r[248], 0);
}

}  // namespace
