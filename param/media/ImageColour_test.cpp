// The image control, picture colour, focus and fisheye pages.
#include <gtest/gtest.h>

#include "param/media/MediaTestSupport.h"

using namespace mediatest;

namespace {

// Set looks at the first element only to choose the form. The profiles list has a "mode" there and
// goes to type 712; a list of one sends that single channel; a longer list sends all channels.
TEST(ImgCtrl, ThreeWriteFormsByTheFirstElement) {
  const std::vector<Bytes> channels = Records(587, 104);
  const std::vector<Bytes> profiles = Records(712, 336, 1);
  PageOnDevice d(587, Params({Param(587, channels), Param(712, profiles, {}, false)}));
  Json::Value shown = d.page->Query(d.Call(), 0).Value();
  ASSERT_EQ(shown.size(), 4u);
  // The 46 image fields and "ch". The two times count as one member each, with three members of
  // their own.
  EXPECT_EQ(shown[0].size(), 47u);
  EXPECT_EQ(shown[0]["StartTime"].size(), 3u);
  // The request must be an object; "isDefault" false reads the current profiles. This read also
  // fills the profile records that the first write below starts from.
  Json::Value modes = d.page->QueryJson(d.Call(), J(R"({"isDefault":false})")).Value();
  ASSERT_EQ(modes.size(), 1u);
  // Three items of 104 bytes starting at offset 24 end at 336, the size of the profile record.
  EXPECT_EQ(modes[0]["item"].size(), 3u);
  EXPECT_FALSE(modes[0]["item"][0].isMember("ch"));
  struct Case {
    Json::Value set;
    uint32_t type;
    std::vector<Bytes> sent;
  } cases[] = {
      {modes, 712, profiles},
      {J("[" + JsonWrite(shown[2]) + "]"), 587, {channels[2]}},
      {shown, 587, channels},
  };
  // All cases share one page and its two earlier reads, so write i in the list belongs to case i.
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(d.page->Set(d.Call(), cases[i].set), ParamResultDone) << cases[i].type;
    ASSERT_EQ(Writes().size(), i + 1);
    EXPECT_EQ(Writes()[i].paramType, cases[i].type);
    EXPECT_EQ(Writes()[i].items, cases[i].sent);
  }
}

TEST(ImgCtrl, OneChannelWrites) {
  const std::vector<Bytes> channels = Records(587, 104);
  PageOnDevice d(587, Params({Param(587, channels)}));
  Json::Value shown = d.page->Query(d.Call(), 0).Value();
  // Four records make 3 the last valid place, so 4 is out of range. -1 would pass that upper bound
  // and is refused by the unsigned conversion.
  for (int ch : {4, -1})
    EXPECT_EQ(d.page->Set(d.Call(), J("[{\"ch\":" + std::to_string(ch) + "}]")), ParamResultFailed) << ch;
  // An empty list has no first element to choose a form by.
  EXPECT_EQ(d.page->Set(d.Call(), J("[]")), ParamResultFailed);
  EXPECT_TRUE(Writes().empty());
  // The time window travels; the IR LED bytes change only when given.
  ASSERT_EQ(d.page->Set(d.Call(), J(R"([{"ch":1,"Rgain":300,"eShutterSpeed":-5,"IRLEDStrength":9,
                             "StartTime":{"Hour":6,"Minute":7,"Second":8},"EndTime":{"Hour":20}}])")),
            ParamResultDone);
  const std::vector<Bytes> sent = OnlyWrite();
  ASSERT_EQ(sent.size(), 1u);
  const Bytes& r = sent[0];
  ASSERT_EQ(r.size(), 104u);
  // 300 is cut to its low byte: 300 - 256 = 44.
  EXPECT_EQ(r[22], 44);
  EXPECT_EQ(static_cast<int32_t>(le::U32(r.data(), 104, 28)), -5);
  // Bytes 38 to 40 are the start time and 42 to 44 the end time, whose missing minute and second
  // become 0. Byte 41 between them belongs to no field and stays as read.
  EXPECT_EQ(Bytes(r.begin() + 38, r.begin() + 45), (Bytes{6, 7, 8, channels[1][41], 20, 0, 0}));
  EXPECT_EQ(r[62], channels[1][62]);
  // Of the three LED bytes written only when given, the request names just this one; its
  // neighbours at 62 and 64 stay as read.
  EXPECT_EQ(r[63], 9);
  EXPECT_EQ(r[64], channels[1][64]);
}

TEST(VideoSet, BitFieldsAndTheOneChannelReadWithTheVolume) {
  Bytes record = Records(508, 96, 1)[0];
  // 0xB6 is binary 10110110. Bits 2 to 5 are 1101, the 13 expected for "DisplayRule", and the low
  // two bits are 10, the 2 expected for "ColorMode".
  record[14] = 0xB6;
  PageOnDevice d(508, Params({Param(508, {record})}), 1);
  // "sound" in the one-channel read is the player's volume, not a byte of the device's record.
  KxPlaySetPlayVolume(33);
  Json::Value all = d.page->Query(d.Call(), 0).Value();
  EXPECT_FALSE(all[0].isMember("ch"));
  EXPECT_EQ(all[0]["DisplayRule"].asInt(), 13);
  EXPECT_EQ(all[0]["ShowDefault"].asInt(), 0);
  Json::Value one = d.page->QueryChannel(d.Call(), 0).Value();
  EXPECT_EQ(one.size(), 10u);
  EXPECT_EQ(one["ColorMode"].asInt(), 2);
  EXPECT_EQ(one["sound"].asInt(), 33);
  EXPECT_FALSE(one.isMember("Chroma2") || one.isMember("SunRiseTime") || one.isMember("ch"));
}

TEST(VideoSet, OneChannelWritesByKey) {
  Bytes record = Records(508, 96, 1)[0];
  // The high bits are set so that the "LoadBalancing" case shows they survive: 7 is cut to its low
  // two bits, 3, and 0xF0 becomes 0xF3.
  record[15] = 0xF0;
  // Nonzero, so that the loop can see this byte fall to 0 under every key but 6, which makes it 1.
  record[12] = 7;
  struct Case {
    const char* set;
    size_t offset;
    uint8_t value;
    // Key 5 sets the player's volume from "Chroma", 70, and not from "sound", 10, while byte 8 of
    // the record stays as read.
    int volume;
  } cases[] = {
      {R"({"key":1,"Brightness":40})", 9, 40, 0},
      {R"({"key":5,"Chroma":70,"sound":10})", 8, record[8], 70},
      {R"({"key":6})", 12, 1, 0},
      {R"({"key":8,"LoadBalancing":7})", 15, 0xF3, 0},
      {R"({"key":10,"ColorBright2":3,"Brightness2":4})", 18, 3, 0},
      {R"({"key":0})", 9, record[9], 0},
      {R"({"key":15})", 9, record[9], 0},
  };
  for (const Case& c : cases) {
    PageOnDevice d(508, Params({Param(508, {record})}), 1);
    ASSERT_TRUE(d.page->QueryChannel(d.Call(), 0).Ok());
    ASSERT_EQ(d.page->SetChannel(d.Call(), 0, J(c.set)), ParamResultDone) << c.set;
    const Bytes r = OnlyWrite()[0];
    EXPECT_EQ(r[c.offset], c.value) << c.set;
    if (c.offset != 12) { EXPECT_EQ(r[12], 0) << c.set; }
    EXPECT_EQ(KxPlayGetPlayVolume(), c.volume) << c.set;
    // The times stay as read when the request gives none.
    EXPECT_EQ(Bytes(r.begin() + 88, r.begin() + 96), Bytes(record.begin() + 88, record.begin() + 96)) << c.set;
  }
  PageOnDevice d(508, Params({Param(508, {record})}), 1);
  ASSERT_TRUE(d.page->QueryChannel(d.Call(), 0).Ok());
  // Only the sunset is given, so bytes 92 and 93 change while the sunrise hour at 88 stays as
  // read.
  ASSERT_EQ(d.page->SetChannel(d.Call(), 0, J(R"({"key":1,"SunSetTime":{"Hour":19,"Minute":30}})")), ParamResultDone);
  const Bytes r = OnlyWrite()[0];
  EXPECT_EQ(r[92], 19);
  EXPECT_EQ(r[93], 30);
  EXPECT_EQ(r[88], record[88]);
}

// Channel words of one-channel writes, for the two buffered pages.
TEST(UserAF, OneChannelReadsAndWrites) {
  // Places on both sides of 32, to check the channel word of each write.
  for (int ch : {2, 31, 40}) {
    PageOnDevice d(714, Params({Param(714, Records(714, 32, 64))}), 64);
    EXPECT_EQ(Text(d.page->Query(d.Call(), 1)).find("\"ch\""), std::string::npos);
    EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
    Json::Value one = d.page->QueryChannel(d.Call(), ch).Value();
    EXPECT_EQ(one["chn"].asInt(), ch);
    EXPECT_FALSE(one.isMember("ch"));
    ASSERT_EQ(d.page->SetChannel(d.Call(), ch, J(R"({"AFMode":1})")), ParamResultDone);
    const Bytes r = OnlyWrite()[0];
    ASSERT_EQ(r.size(), 32u);
    EXPECT_EQ(le::U32(r.data(), 32, 4), ChannelWord(ch));
    // "AFMode" is byte 8; the two bytes after it are not given and become 0.
    EXPECT_EQ(Bytes(r.begin() + 8, r.begin() + 11), (Bytes{1, 0, 0}));
  }
}

// A block page is sent as one whole and has no items. Each rectangle takes 8 bytes from offset 48,
// so the second starts at 56 and the third at 64.
TEST(FishEye, RectanglesAreSignedAndAShortPosClearsTheRest) {
  Bytes block = Pattern(80, 711);
  le::PutU16(block.data(), 80, 48, static_cast<uint16_t>(-10));
  PageOnDevice d(711, Params({Param(711, {}, block, false)}), 1);
  Json::Value shown = d.page->Query(d.Call(), 1).Value();
  // Defaults were asked for, but the layout has none, so the current block is read instead.
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
  ASSERT_EQ(shown["pos"].size(), 4u);
  EXPECT_EQ(shown["pos"][0]["x"].asInt(), -10);
  EXPECT_FALSE(shown.isMember("ch"));
  shown["pos"].resize(2);
  shown["pos"][1]["x"] = 70000;
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  const KxNetTestWrite w = Writes().at(0);
  EXPECT_TRUE(w.items.empty());
  ASSERT_EQ(w.whole.size(), 80u);
  // The second rectangle's x, cut to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(le::U16(w.whole.data(), 80, 56), 4464);
  // The two rectangles dropped by the resize fill bytes 64 to 79 and are written as 16 zeros.
  EXPECT_EQ(Bytes(w.whole.begin() + 64, w.whole.end()), Bytes(16, 0));
  // Everything before the second rectangle comes back as read, including the -10 in the first.
  EXPECT_EQ(Bytes(w.whole.begin(), w.whole.begin() + 56), Bytes(block.begin(), block.begin() + 56));
}

}  // namespace
