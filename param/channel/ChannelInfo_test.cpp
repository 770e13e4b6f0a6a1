// The channel name and information pages: how many records the analog
// channel page shows and writes, and how the information page describes a
// channel and its streams.
#include <gtest/gtest.h>

#include <array>

#include "param/channel/ChannelTestSupport.h"

using namespace channeltest;

namespace {

constexpr size_t kStatusAt = 28;

TEST(AnalogCh, ShowsAndWritesOnlyTheAnalogChannelsAndSendsEveryRecord) {
  const struct {
    const char* what;
    uint8_t analog;
    int records;
    const char* write;
    size_t shown;
    std::vector<int> statuses;  // of the records sent; -1: as read
  } cases[] = {
      {"four analog of eight",
       4,
       8,
       R"([{"Status":10},{"Status":11},{"Status":12},{"Status":13},{"Status":14},{"Status":15},{"Status":16},
           {"Status":17}])",
       4,
       {10, 11, 12, 13, -1, -1, -1, -1}},
      {"no analog channel", 0, 8, R"([{"Status":10}])", 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
      {"more analog channels than records",
       10,
       3,
       R"([{"Status":1},{"Status":2},{"Status":3},{"Status":4},{"Status":5}])",
       3,
       {1, 2, 3}},
      {"low bits, and a missing status", 4, 4, R"([{"Status":257},{"ChnName":"x"},{"Status":-1}])", 4, {1, 0, 255, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Bytes> read = Records(597, 96, c.records);
    PageOnDevice d(597, Params({Param(597, read)}), c.records);
    SetAnalogChannels(d.sim.Session(), c.analog);
    const std::string text = Text(d.page->Query(d.Call(), 0));
    const Json::Value shown = Parse(text);
    ASSERT_EQ(shown.size(), c.shown) << text;
    if (c.shown == 0) EXPECT_EQ(text, "[]\n");
    else EXPECT_EQ(shown[static_cast<Json::ArrayIndex>(c.shown - 1)]["ch"].asUInt(), c.shown - 1);

    ASSERT_EQ(d.page->Set(d.Call(), J(c.write)), ParamResultDone);
    const std::vector<Bytes> sent = OnlyWrite();
    ASSERT_EQ(sent.size(), c.statuses.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      Bytes expected = read[i];
      if (c.statuses[i] >= 0) expected[kStatusAt] = static_cast<uint8_t>(c.statuses[i]);
      EXPECT_EQ(sent[i], expected) << "record " << i;  // names and flags as read
    }
  }
}

TEST(AnalogCh, ReadsTheAnalogChannelCountAnewAtEveryUse) {
  const std::vector<Bytes> read = Records(597, 96, 4);
  PageOnDevice d(597, Params({Param(597, read)}), 4);
  SetAnalogChannels(d.sim.Session(), 4);
  ASSERT_EQ(d.page->Query(d.Call(), 0).Value().size(), 4u);
  SetAnalogChannels(d.sim.Session(), 1);
  ASSERT_EQ(d.page->Set(d.Call(), J(R"([{"Status":7},{"Status":8}])")), ParamResultDone);
  const std::vector<Bytes> sent = OnlyWrite();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0][kStatusAt], 7);
  EXPECT_EQ(sent[1], read[1]);
  EXPECT_EQ(d.page->Query(d.Call(), 1).Value().size(), 1u);
}

// A channel information record: the channel word, status, feature bits,
// stream bits, alias, and the main, sub and mobile streams as
// {width, height, frame rate, bit rate}.
Bytes InfoRecord(uint32_t channelWord, uint8_t features, uint8_t streams, const char* alias,
                 const std::array<std::array<int32_t, 4>, 3>& stream) {
  Bytes r = Sized(160);
  le::PutU32(r.data(), r.size(), 4, channelWord);
  r[8] = 1;
  r[9] = features;
  r[10] = streams;
  le::PutText(r.data(), r.size(), 12, 36, alias);
  for (uint32_t k = 0; k < 3; ++k) {
    le::PutU16(r.data(), r.size(), 48 + 2 * k, static_cast<uint16_t>(stream[k][0]));
    le::PutU16(r.data(), r.size(), 56 + 2 * k, static_cast<uint16_t>(stream[k][1]));
    r[80 + k] = static_cast<uint8_t>(stream[k][2]);
    le::PutI32(r.data(), r.size(), 64 + 4 * k, stream[k][3]);
  }
  r[95] = 2;
  le::PutText(r.data(), r.size(), 96, 64, "mask");
  return r;
}

TEST(ChnInfo, DescribesEachChannelAndItsStreams) {
  const std::array<std::array<int32_t, 4>, 3> streams = {
      {{1920, 1080, 25, 4096}, {704, 576, 12, 512}, {352, 288, 15, -1}}};
  PageOnDevice d(701,
                 Params({Param(701, {InfoRecord(1, 0x01, 0x05, "front", streams), InfoRecord(0, 3, 7, "none", streams),
                                     InfoRecord(0xFFFF0022, 0xFE, 0xF8, "back", streams)})}),
                 3);
  const std::string text = Text(d.page->Query(d.Call(), 0));
  const Json::Value shown = Parse(text);
  ASSERT_EQ(shown.size(), 3u) << text;
  // The sub stream's bit is clear: 0, not a text. A bit rate is signed.
  EXPECT_EQ(JsonWrite(shown[0]), R"({"ChnAlias":"front","ChnNo":0,"ChnStatus":1,"ExtendChnAliasMask":"mask",)"
                                 R"("Mainstream":"1920 x 1080,25Fps,4096Kbps","Mobilestream":"352 x 288,15Fps,-1Kbps",)"
                                 R"("MotionDetection":1,"NewChnAliasFlag":2,"PrivacyZone":0,"Substream":0,"ch":0})"
                                 "\n");
  EXPECT_EQ(JsonWrite(shown[1]), "{\"ch\":1}\n");  // channel word 0
  // Only bits 0 and 1 of the features and 0 to 2 of the streams count.
  EXPECT_EQ(shown[2]["ChnNo"], 2);
  EXPECT_EQ(shown[2]["MotionDetection"], 0);
  EXPECT_EQ(shown[2]["PrivacyZone"], 1);
  EXPECT_EQ(shown[2]["Mainstream"], 0);
  EXPECT_EQ(shown[2].size(), 11u);

  // A defaults read asks for, and shows, the current values; a write sends nothing.
  EXPECT_EQ(Text(d.page->Query(d.Call(), 1)), text);
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
  EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
