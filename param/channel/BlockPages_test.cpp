// The video output, zero-channel and audio pages, each one block: the pane
// table of every output, keys written only when given, lists and names cut
// or cleared to their room, the unsigned conversion, and no write before a
// read.
#include <gtest/gtest.h>

#include "param/channel/ChannelTestSupport.h"

using namespace channeltest;

namespace {

// Start of the pane table: four rows of 256 one-byte entries, so row k begins at 128 + 256 * k and
// the last row ends before byte 1152.
constexpr size_t kVideoIndexAt = 128;

// The page id seeds the pattern, so a second call with the same arguments gives the same bytes;
// the first write case relies on this to restore byte 85.
Bytes PatternBlock(int pageId, size_t size) { return Pattern(size, static_cast<uint32_t>(pageId)); }

// A JSON array of `n` nines.
std::string Nines(size_t n) {
  std::string list = "[9";
  // Counts from 1 because the opening text already holds the first nine; an `n` of 0 would still
  // give one.
  for (size_t i = 1; i < n; ++i) list += ",9";
  return list + "]";
}

TEST(VideoOutput, ShowsTheChannelOfEveryPaneOfTheFourOutputs) {
  const Bytes block = PatternBlock(807, 1216);
  BlockDevice d(807, block);
  const Json::Value shown = d.page->Query(d.Call(), 0).Value();
  const Json::Value& index = shown["VideoIndex"];
  ASSERT_EQ(index.size(), 4u);
  for (Json::ArrayIndex k = 0; k < 4; ++k) {
    ASSERT_EQ(index[k].size(), 256u);
    // The last pane of each row is compared, so a wrong row step or a short row shows up; for k =
    // 3 it is byte 1151.
    EXPECT_EQ(index[k][255], block[kVideoIndexAt + 256 * k + 255]);
  }
  EXPECT_EQ(shown["UseMask"].size(), 4u);
  EXPECT_EQ(shown["SpotPollFlag"].size(), 8u);
  EXPECT_EQ(shown["SpotOutSplitModeMask"].size(), 2u);
  EXPECT_FALSE(shown.isMember("ch"));
}

// Each case edits a copy of the block that was read and compares it whole with the block sent. A
// byte the case leaves alone must therefore come back as read, while a key that is missing but
// always written must come back as 0.
TEST(BlockPages, WritesWhatTheyAreGivenAndKeepTheRest) {
  const struct {
    int pageId;
    size_t size;
    WriteCase write;
  } cases[] = {
      {807,
       1216,
       {"video output: no hide flag, no spot flag, no overscan",
        R"({"VideoIndex":[[1,2,3],[],null,)" + Nines(300) +
            R"(],"AutoSEQTime":[4294967295],"resolution":[1,2,3,4,5],"SpotPollFlag":[7]})",
        [](Bytes& b) {
          // Byte 84, the overscan, is written as 0 when its key is missing, but 85, the hide flag,
          // is written only when given. The fill covers both, so 85 is put back from the pattern.
          Fill(b, 56, 96, 0);  // sequence times and the per-output bytes; 85 stays
          b[85] = PatternBlock(807, 1216)[85];
          le::PutU32(b.data(), b.size(), 56, 0xFFFFFFFFu);
          // The request gives five resolutions for four outputs; the fifth is dropped.
          for (size_t k = 0; k < 4; ++k) b[76 + k] = static_cast<uint8_t>(k + 1);
          // Stops short of byte 1160, the spot flag, which was not given and stays as read. An
          // empty row and a null row both end up cleared.
          Fill(b, 96, 1160, 0);  // polling flags, panes and spot masks
          le::PutU32(b.data(), b.size(), 96, 7);
          for (size_t j = 0; j < 3; ++j) b[kVideoIndexAt + j] = static_cast<uint8_t>(j + 1);
          Fill(b, kVideoIndexAt + 3 * 256, kVideoIndexAt + 4 * 256, 9);  // the first 256 entries
        }}},
      {807,
       1216,
       {"video output: hide and spot flags given", R"({"HDMIOverscan":258,"HideNCD":3,"IsSpot":4})",
        [](Bytes& b) {
          Fill(b, 56, 1160, 0);
          // A byte field keeps the low eight bits: 258 - 256 = 2.
          b[84] = 2;
          b[85] = 3;
          b[1160] = 4;
        }}},
      {601,
       352,
       {"zero channel: a short list clears the rest", R"({"ChnName":"zero","fps":25,"ChnList":[
            1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]})",
        [](Bytes& b) {
          le::PutText(b.data(), b.size(), 4, 64, "zero");
          Fill(b, 68, 75, 0);
          b[69] = 25;
          // The list has room for 256 entries; the 16 given land at 80 to 95, and 96 to 335 are
          // cleared.
          Fill(b, 80, 336, 0);
          for (size_t i = 0; i < 16; ++i) b[80 + i] = static_cast<uint8_t>(i + 1);
        }}},
      {601,
       352,
       {"zero channel: a long name is cut to 64 bytes", R"({"ChnName":")" + std::string(70, 'z') + "\"}",
        [](Bytes& b) {
          // The cut name fills its whole width, leaving no closing zero.
          Fill(b, 4, 68, 'z');
          Fill(b, 68, 75, 0);
          Fill(b, 80, 336, 0);
        }}},
      {581,
       24,
       {"audio: no sample rate", R"({"VoiceCtrl":1,"MicInVolume":2,"LineOutVolume":259,"AdecEncoding":-1})",
        [](Bytes& b) {
          b[4] = 1;
          b[5] = 2;
          b[6] = 3;
          // Here -1 is taken as its low byte, 255, unlike on the video output page, which refuses
          // negative values.
          b[7] = 255;
          b[10] = 0;  // 11 and 12 are the device's
        }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write.what);
    const Bytes block = PatternBlock(c.pageId, c.size);
    BlockDevice d(c.pageId, block);
    ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
    ASSERT_EQ(d.page->Set(d.Call(), J(c.write.write)), ParamResultDone);
    Bytes expected = block;
    c.write.expect(expected);
    EXPECT_EQ(d.Sent(), expected);
  }
}

TEST(BlockPages, ReadTheCurrentValuesAndWriteOnlyAfterARead) {
  for (int pageId : {807, 601, 581}) {
    SCOPED_TRACE(pageId);
    // This page only lends its block size, so that the device can be given a block of the right
    // length.
    std::unique_ptr<CTablePage> probe = paramtest::NewTablePage(pageId);
    ASSERT_TRUE(probe);
    BlockDevice d(pageId, PatternBlock(pageId, probe->Layout().wholeSize));
    // Nothing read yet: the block holds nothing of the device's.
    EXPECT_EQ(d.page->Set(d.Call(), J("{}")), ParamResultFailed);
    const std::string shown = Text(d.page->Query(d.Call(), 0));
    // A defaults read must give the same text without asking the device for defaults, which the
    // call count below confirms.
    EXPECT_EQ(Text(d.page->Query(d.Call(), 1)), shown);
    EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
    EXPECT_TRUE(Writes().empty());
  }
}

TEST(BlockPages, TheUnsignedConversionRefusesNegativeValues) {
  // One plain value and one nested in the pane table: a single refused value stops the whole
  // write.
  for (const char* write : {R"({"HDMIOverscan":-1})", R"({"VideoIndex":[[-1]]})"}) {
    BlockDevice d(807, PatternBlock(807, 1216));
    ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
    EXPECT_EQ(d.page->Set(d.Call(), J(write)), ParamResultFailed) << write;
    EXPECT_TRUE(Writes().empty());
  }
}

}  // namespace
