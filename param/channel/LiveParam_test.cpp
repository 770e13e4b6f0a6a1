// The live-control page: the whole read through "SubType" 900, places named
// "chn", one-channel reads and writes, the keys written only when given,
// and a write only to the channel last read; then the same through the
// control.
#include <gtest/gtest.h>

#include "param/channel/ChannelTestSupport.h"
#include "testing/PageHarness.h"

using namespace channeltest;

namespace {

constexpr size_t kSize = 64;

// The plain Query and Set are those of CParamBase, so Query answers "err" with either default
// flag. QueryJson does the whole read and does not look at its request, which is why any JSON will
// do here.
TEST(LiveParam, ReadsEveryChannelThroughItsJsonQueryOnly) {
  PageOnDevice d(715, Params({Param(715, Records(715, kSize, 3))}), 3);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
  EXPECT_EQ(Text(d.page->Query(d.Call(), 1)), "err");
  // Answered as done although nothing is sent; the empty write list at the end of the test shows
  // it.
  EXPECT_EQ(d.page->Set(d.Call(), J("[{}]")), ParamResultDone);
  const Json::Value shown = d.page->QueryJson(d.Call(), J(R"({"any":"request"})")).Value();
  ASSERT_EQ(shown.size(), 3u);
  for (Json::ArrayIndex c = 0; c < 3; ++c) {
    EXPECT_EQ(shown[c]["chn"].asUInt(), c);
    EXPECT_FALSE(shown[c].isMember("ch"));
    EXPECT_FALSE(shown[c].isMember("OperBtn") || shown[c].isMember("SnapFlag"));
    // Eleven fields less the two write-only ones, plus the place under "chn", make ten.
    // "FlashFrequency" is among them, since WhenPresent governs writing and not showing.
    EXPECT_EQ(shown[c].size(), 10u);
  }
  const Json::Value one = d.page->QueryChannel(d.Call(), 2).Value();
  EXPECT_EQ(one, shown[2]);
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
  EXPECT_TRUE(Writes().empty());
}

// SetChannel lays the request over the bytes kept from the channel read. A plain field missing
// from the request becomes 0, while WhenPresent fields, read-only fields and bytes outside the
// fields stay as read.
TEST(LiveParam, AChannelWriteKeepsWhatItIsNotGiven) {
  const WriteCase cases[] = {
      {"no strobe frequency, button or snapshot flag", R"({"FloodLightMode":1,"FlashLight":2})",
       [](Bytes& r) {
         le::PutU32(r.data(), r.size(), 8, 0);
         // Bytes 13 to 17 hold the plain fields from "FloodLightMode" to "LineOutVolume". Byte 18
         // is "FlashFrequency" and keeps what was read.
         Fill(r, 13, 18, 0);
         r[13] = 1;
         r[16] = 2;
       }},
      {"all given, cross switch signed or not",
       R"({"IntCrossSwitch":-1,"FloodLightMode":257,"FloodLightValue":2,"AudioAlarmSwitch":3,"FlashLight":4,
           "LineOutVolume":5,"FlashFrequency":6,"OperBtn":7,"SnapFlag":8,"PreviewAudioEnable":9,"OnvifVersion":"x"})",
       [](Bytes& r) {
         le::PutU32(r.data(), r.size(), 8, 0xFFFFFFFFu);
         // 257 keeps only its low byte, 1, so bytes 13 to 18 run from 1 to 6. The values given for
         // the read-only "PreviewAudioEnable" and "OnvifVersion" change nothing.
         for (size_t i = 0; i < 6; ++i) r[13 + i] = static_cast<uint8_t>(i + 1);
         r[22] = 7;
         r[23] = 8;
       }},
      {"the largest cross switch", R"({"IntCrossSwitch":4294967295,"FlashFrequency":null})",
       [](Bytes& r) {
         // 4294967295 has the same 32 bits as the -1 of the case before. The null "FlashFrequency"
         // counts as not given, so byte 18 stays as read.
         le::PutU32(r.data(), r.size(), 8, 0xFFFFFFFFu);
         Fill(r, 13, 18, 0);
       }},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Bytes> read = Records(715, kSize, 41);
    PageOnDevice d(715, Params({Param(715, read)}), 41);
    ASSERT_TRUE(d.page->QueryChannel(d.Call(), 40).Ok());
    ASSERT_EQ(d.page->SetChannel(d.Call(), 40, J(c.write)), ParamResultDone);
    const std::vector<Bytes> sent = OnlyWrite();
    ASSERT_EQ(sent.size(), 1u);
    Bytes expected = read[40];
    c.expect(expected);
    // The low half, 0x28, is channel 40, and the high half is all ones. No case changes this word
    // in the expected bytes, so the record as read holds it too.
    EXPECT_EQ(le::U32(sent[0].data(), kSize, 4), 0xFFFF0028u);
    EXPECT_EQ(sent[0], expected);
  }
}

TEST(LiveParam, WritesOnlyTheChannelLastReadFromThisDevice) {
  PageOnDevice d(715, Params({Param(715, Records(715, kSize, 3))}), 3);
  const Json::Value write = J(R"({"LineOutVolume":9})");
  EXPECT_EQ(d.page->SetChannel(d.Call(), 1, write), ParamResultFailed);  // nothing read yet
  ASSERT_TRUE(d.page->QueryJson(d.Call(), Json::Value()).Ok());
  EXPECT_EQ(d.page->SetChannel(d.Call(), 1, write), ParamResultFailed);  // the whole read is no channel read
  ASSERT_TRUE(d.page->QueryChannel(d.Call(), 1).Ok());
  EXPECT_EQ(d.page->SetChannel(d.Call(), 2, write), ParamResultFailed);  // channel 1's bytes are not channel 2's
  EXPECT_TRUE(Writes().empty());
  // The refused write to channel 2 left channel 1's bytes in place, so no new read is needed.
  EXPECT_EQ(d.page->SetChannel(d.Call(), 1, write), ParamResultDone);
  // 2^32 does not fit in 32 bits and is refused, whereas a byte field cuts 257 down to 1. The
  // write count below therefore stays at one.
  EXPECT_EQ(d.page->SetChannel(d.Call(), 1, J(R"({"IntCrossSwitch":4294967296})")), ParamResultFailed);
  EXPECT_EQ(Writes().size(), 1u);
}

TEST(LiveParamEndToEnd, ReadAllAChannelAndWriteItThroughTheControl) {
  KxNetTestReset();
  const std::vector<Bytes> read = Records(715, kSize, 4);
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(paramtest::DeviceProfile(Params({Param(715, read)}))).c_str()), 1)
      << KxNetTestProfileError();
  {
    PageHarness page;
    ASSERT_NO_FATAL_FAILURE(paramtest::LogInThroughControl(page));
    // The returned "0" carries no data; the records arrive later in an event with SubType 34.
    EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":715,"Type":0,"SubType":900,"Param":{}}})"), "0");
    auto got = page.WaitEventContaining("\"SubType\":34");
    ASSERT_TRUE(got);
    Json::Value event = Parse(got->text);
    EXPECT_EQ(event["MainType"], 5);
    EXPECT_EQ(event["Data"]["Page"], 715);
    ASSERT_EQ(event["Data"]["ParamData"].size(), 4u);
    EXPECT_EQ(event["Data"]["ParamData"][3]["chn"], 3);

    EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":715,"Type":0,"SubType":0}})"), "0");
    // Both reads answer with SubType 34, so the shape tells them apart: the whole read delivers an
    // array, the channel read a single object.
    got = page.WaitEvent([](const FiredEvent& e) {
      const Json::Value v = Parse(e.text);
      return v["SubType"] == 34 && v["Data"]["ParamData"].isObject();
    });
    ASSERT_TRUE(got);
    Json::Value channel = Parse(got->text)["Data"]["ParamData"];
    EXPECT_EQ(channel, event["Data"]["ParamData"][0]);

    // The object goes back just as it was shown but for this value. "OperBtn" and "SnapFlag" are
    // not in it, so their bytes stay and the stored record differs from the read one in byte 14
    // alone.
    channel["FloodLightValue"] = 77;
    Json::Value request = J(R"({"MainType":33,"Data":{"Page":715,"Type":1,"SubType":0}})");
    request["Data"]["Param"] = channel;
    EXPECT_EQ(page.Send(JsonWrite(request)), "0");
    got = page.WaitEventContaining("\"SubType\":35");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "{\"Data\":{\"Page\":715,\"ParamData\":{\"result\":1}},\"MainType\":5,\"SubType\":35}\n");
    Bytes stored;
    ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 715, 0, false, stored));
    Bytes expected = read[0];
    expected[14] = 77;
    EXPECT_EQ(stored, expected);
  }
  KxNetTestReset();
}

}  // namespace
