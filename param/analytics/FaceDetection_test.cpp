/*
 * Runs the FaceDetection page against a simulated two-channel login whose records are built byte
 * by byte, so each expectation can be traced to an offset. A read fills the page with the device's
 * records, and a later write starts from those held bytes and lays the request over them. The
 * tests therefore query before they set, then compare the written bytes with the record that was
 * read. Requests for defaults take a separate path that must leave the held records alone.
 */
#include "param/analytics/FaceDetection.h"

#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"

using namespace alarmtest;

namespace {

// The mark tells records apart: 1 and 2 for the two channels, 9 for the defaults.
Bytes FaceRecord(uint8_t mark) {
  Bytes r = Sized(440);
  r[8] = mark;  // ChnSwitch
  for (int k = 0; k < 4; ++k) r[12 + k] = static_cast<uint8_t>(0x30 + k);
  le::PutU16(r.data(), 440, 32, 0xFFFF);  // rectangle 0 x1: -1
  le::PutU16(r.data(), 440, 38, 0x7FFF);  // rectangle 0 y2
  for (int k = 0; k < 16; ++k) le::PutU16(r.data(), 440, 160 + 8 * k, static_cast<uint16_t>(k + 1));
  // The top bit is set in each word, so a signed reading would show negative numbers.
  for (int w = 0; w < 8; ++w) le::PutU32(r.data(), 440, 288 + 4 * w, 0x90000000u + w);
  le::PutU16(r.data(), 440, 428, 65535);  // MinPixel
  r[432] = 0x44;                          // no key
  r[433] = 1;                             // MotionDet
  r[434] = 1;                             // FaceEnhance
  // Bytes past the last key are nonzero (435 becomes 179), so a write that cleared them would be
  // noticed.
  for (int k = 435; k < 440; ++k) r[k] = static_cast<uint8_t>(k);
  return r;
}

struct FaceDevice {
  FaceDevice() {
    Json::Value face = Param(706, {FaceRecord(1), FaceRecord(2)});
    Bytes d = FaceRecord(9);
    face["defaults"]["items"] = Json::Value(Json::arrayValue);
    for (int c = 0; c < 2; ++c) {
      Json::Value fields(Json::arrayValue);
      // One piece at offset 0 covers the whole record.
      fields.append(Parse("{\"at\":0,\"hex\":\"" + Hex(d.data(), d.size()) + "\"}"));
      face["defaults"]["items"].append(fields);
    }
    // Another kind's defaults, of the same size but not this page's layout.
    Json::Value human = Param(705, {Pattern(440, 1), Pattern(440, 2)});
    sim = std::make_unique<paramtest::SimLogin>(paramtest::DeviceProfile(Params({face, human}), 2));
  }
  std::unique_ptr<paramtest::SimLogin> sim;
  PageCall Call() const { return sim->Call(); }
  FaceDetection page;
};

TEST(FaceDetectionTest, QueryShowsSixteenShapesOfEachKindAndFourOutputs) {
  FaceDevice d;
  Json::Value list = d.page.Query(d.Call(), 0).Value();
  ASSERT_EQ(list.size(), 2u);
  const Json::Value& one = list[1];
  EXPECT_EQ(one["ch"].asInt(), 1);
  EXPECT_EQ(one["ChnSwitch"].asInt(), 2);
  ASSERT_EQ(one["RuleRect"].size(), 16u);
  ASSERT_EQ(one["RuleLine"].size(), 16u);
  EXPECT_EQ(JsonWrite(one["RuleRect"][0]), "{\"x1\":-1,\"x2\":0,\"y1\":0,\"y2\":32767}\n");
  EXPECT_EQ(JsonWrite(one["RuleRect"][15]), "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}\n");
  EXPECT_EQ(one["RuleLine"][15]["x1"].asInt(), 16);
  EXPECT_EQ(JsonWrite(one["AlarmOutManager"]), "[48,49,50,51]\n");
  EXPECT_EQ(one["MinPixel"].asInt(), 65535);
  EXPECT_EQ(one["RecordChannel_EX"][7].asInt64(), 0x90000007LL);
  // None of these keys is in the page's table.
  for (const char* key : {"AlarmOut", "CloudNotify", "FTPUpload", "Snapshot"}) EXPECT_FALSE(one.isMember(key)) << key;
}

TEST(FaceDetectionTest, SetWritesListsAsFarAsGivenAndKeepsFaceEnhanceWhenAbsent) {
  FaceDevice d;
  // The read comes first because the bytes kept below are those it left in the page.
  ASSERT_TRUE(d.page.Query(d.Call(), 0).Ok());
  ASSERT_EQ(d.page.Set(d.Call(), J(R"([{"RuleRect":[{"x1":-1,"y1":5},{"x2":70000}],"AlarmOutManager":[7,7,7,7,7,7],
                          "RecordChannel_EX":[1.5,-1,3,4,5,6,7,8,9,10],"MinPixel":70000}])")),
            ParamResultDone);
  Bytes w = OnlyWrite()[0], held = FaceRecord(1);
  EXPECT_EQ(le::U16(w.data(), 440, 32), 0xFFFF);
  EXPECT_EQ(le::U16(w.data(), 440, 34), 5);
  EXPECT_EQ(le::U16(w.data(), 440, 38), 0);  // a missing coordinate writes 0
  // x2 of rectangle 1 is at 32 + 8 + 4 = 44, and 70000 keeps its low 16 bits, 4464.
  EXPECT_EQ(le::U16(w.data(), 440, 44), 70000 & 0xFFFF);
  EXPECT_TRUE(std::equal(w.begin() + 48, w.begin() + 288, held.begin() + 48));  // rectangles 2 on, lines: kept
  // Six outputs are given for the four places at 12 to 15; a fifth would land on byte 16, which
  // has to be 0.
  EXPECT_EQ(w[15], 7);
  EXPECT_EQ(w[16], 0);  // RecordChannel: absent
  // The fraction of 1.5 is dropped, and -1 is stored as all ones.
  EXPECT_EQ(le::U32(w.data(), 440, 288), 1u);
  EXPECT_EQ(le::U32(w.data(), 440, 292), 0xFFFFFFFFu);
  EXPECT_EQ(le::U32(w.data(), 440, 316), 8u);  // the ninth and tenth words have no place
  EXPECT_EQ(w[320], 0);
  EXPECT_EQ(le::U16(w.data(), 440, 428), 4464);
  EXPECT_EQ(w[432], 0x44);
  EXPECT_EQ(w[433], 0);  // MotionDet absent: cleared
  EXPECT_EQ(w[434], 1);  // FaceEnhance absent: kept
  EXPECT_TRUE(std::equal(w.begin() + 435, w.end(), held.begin() + 435));
  // A single object where a list belongs fails the write.
  EXPECT_EQ(d.page.Set(d.Call(), J(R"([{"RuleRect":{"x1":1}}])")), ParamResultFailed);
}

// Defaults of a named kind: only kinds in this page's layout, so a later
// write never stores another kind's data as face rules.
TEST(FaceDetectionTest, QueryJsonReadsDefaultsOfItsOwnKindOnly) {
  FaceDevice d;
  std::string defaults = Text(d.page.Query(d.Call(), 1));
  EXPECT_EQ(Parse(defaults)[0]["ChnSwitch"].asInt(), 9);
  EXPECT_EQ(Text(d.page.QueryJson(d.Call(), J("{\"defaultKind\":706}\n"))), defaults);
  EXPECT_EQ(Text(d.page.QueryJson(d.Call(), J("{\"defaultKind\":706.0}"))), defaults);
  // Counted after the accepted requests, so the equal count below proves that the refused ones
  // never asked the device for defaults.
  int calls = KxNetTestCallCount("KxNetQueryDefaultParam");
  // Puts the channels' own records back in the page after the default reads.
  ASSERT_TRUE(d.page.Query(d.Call(), 0).Ok());
  // A request without "Param" is null.
  for (const char* request :
       {"{\"defaultKind\":705}", "{}", "null", "[706]", "{\"defaultKind\":\"706\"}", "{\"defaultKind\":-706}"})
    EXPECT_EQ(Text(d.page.QueryJson(d.Call(), J(request))), "err") << request;
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), calls);
  // The records of the last read stay for the next write.
  ASSERT_EQ(d.page.Set(d.Call(), J("[]")), ParamResultDone);
  // An empty list changes nothing, so channel 1 is written as it was read.
  EXPECT_EQ(OnlyWrite()[1], FaceRecord(2));
}

}  // namespace
