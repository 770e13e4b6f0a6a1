// The stream encoding record as the main and sub stream pages show and
// take it.
#include <gtest/gtest.h>

#include "param/media/MediaTestSupport.h"

using namespace mediatest;

namespace {

// Builds a record whose two tables can be told apart: entry k of table A has frame rate k and
// width 1000 + k, entry k of table B 100 + k and 2000 + k. The bytes from 116 on get distinct
// values, so a byte that is wrongly written or moved shows up in a comparison.
Bytes StreamRecord() {
  Bytes r = Sized(228);
  for (int k = 0; k < 8; ++k) {
    // Table A starts at byte 20 and table B 112 bytes later, at 132. For k = 7 the entries are at
    // 104 and 216.
    const size_t a = 20 + 12 * k, b = 132 + 12 * k;
    r[a] = static_cast<uint8_t>(k);  // FrameRateMin
    r[b] = static_cast<uint8_t>(100 + k);
    le::PutU16(r.data(), 228, a + 4, static_cast<uint16_t>(1000 + k));  // ResolutionWidth
    le::PutU16(r.data(), 228, b + 4, static_cast<uint16_t>(2000 + k));
    le::PutU32(r.data(), 228, b + 8, 4000000000u);  // BitrateRange
  }
  r[116] = 0x16;
  r[117] = 0x17;
  r[121] = 0x21;
  r[122] = 0x22;
  r[123] = 0xFE;  // HideEncType 1, UseJPEG 0, other bits set
  return r;
}

TEST(StreamEncode, ArraysTakeItemsEightToFifteenFromTableBAndAreNeverWritten) {
  for (int pageId : {570, 571}) {
    PageOnDevice d(pageId, Params({Param(static_cast<uint32_t>(pageId), {StreamRecord()})}), 1);
    Json::Value shown = d.page->Query(d.Call(), 0).Value();
    ASSERT_EQ(shown.size(), 1u);
    const Json::Value& s = shown[0];
    for (const char* key : {"BitrateRange", "FrameRateMin", "FrameRateMax", "ResolutionWidth", "ResolutionHight"})
      EXPECT_EQ(s[key].size(), 16u) << key;
    EXPECT_EQ(s["FrameRateMin"][7]["item"].asInt(), 7);
    EXPECT_EQ(s["FrameRateMin"][8]["item"].asInt(), 100);
    EXPECT_EQ(s["ResolutionWidth"][15]["item"].asInt(), 2007);
    // 4000000000 is above the signed 32-bit maximum of 2147483647, so the printed text proves that
    // the range is shown unsigned. Item 9 comes from entry 1 of table B.
    EXPECT_EQ(JsonWrite(s["BitrateRange"][9]), "{\"item\":4000000000}\n");
    EXPECT_EQ(s["UseJPEG"].asInt(), 0);
    EXPECT_EQ(s["HideEncType"].asInt(), 1);
    Json::Value changed = shown;
    // These edits touch read-only fields only, so none of them may reach the record.
    for (Json::Value& item : changed[0]["FrameRateMin"]) item["item"] = 9;
    changed[0]["Num"] = 77;
    changed[0]["HideEncType"] = 0;
    // Page 570 writes this key but never shows it, so the list read back lacks it. Sending the
    // stored 0x17 lets the whole record compare equal below. Page 571 has no such field and
    // ignores the key.
    changed[0]["AudioEncType"] = 0x17;
    ASSERT_EQ(d.page->Set(d.Call(), changed), ParamResultDone);
    EXPECT_EQ(OnlyWrite()[0], StreamRecord());
  }
}

// A number too wide for its field is cut, not refused: 300 - 256 = 44 in one byte, 70000 - 65536 =
// 4464 in two, and -1 becomes 255.
TEST(StreamEncode, ValuesKeepTheirLowBits) {
  struct Case {
    const char* key;
    Json::Value value;
    size_t offset;
    uint32_t stored;
  } cases[] = {
      {"Fps", 300, 17, 44},
      {"CustomBitrate", 70000, 10, 4464},
      {"Bitrate", -1, 9, 255},
      {"AudioSwitch", 1, 14, 1},
      // The audio switch may come as a boolean; no other field takes one.
      {"AudioSwitch", true, 14, 1},
      {"AudioSwitch", false, 14, 0},
  };
  for (int pageId : {570, 571})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(pageId) + " " + c.key + " " + JsonWrite(c.value));
      PageOnDevice d(pageId, Params({Param(static_cast<uint32_t>(pageId), {StreamRecord()})}), 1);
      Json::Value shown = d.page->Query(d.Call(), 0).Value();
      shown[0]["AudioSwitch"] = 7;
      // The case's value is set after the 7, so that the AudioSwitch cases replace it.
      shown[0][c.key] = c.value;
      ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
      const Bytes written = OnlyWrite()[0];
      // CustomBitrate is the one two-byte field among the cases. The std::string makes this a
      // comparison of text; two plain char pointers would compare addresses.
      EXPECT_EQ(c.key == std::string("CustomBitrate") ? le::U16(written.data(), 228, c.offset) : written[c.offset],
                c.stored);
    }
  for (const char* key : {"Fps", "Bitrate", "VideoQuality"}) {
    PageOnDevice d(570, Params({Param(570, {StreamRecord()})}), 1);
    Json::Value shown = d.page->Query(d.Call(), 0).Value();
    shown[0][key] = true;
    // One refused value fails the whole Set(), and nothing is sent to the device.
    EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultFailed) << key;
    EXPECT_TRUE(Writes().empty()) << key;
  }
}

TEST(StreamEncode, EachPageWritesOnlyItsOwnBytes) {
  // An element carrying every key, each 0x55, shows which bytes a page takes.
  Json::Value element(Json::objectValue);
  for (const char* key : {"VideoSwitch", "AudioEncType", "AMRSwitch", "SoleResolutionMode"}) element[key] = 0x55;
  struct Case {
    int pageId;
    uint8_t b116, b117, b121, b122;
  } cases[] = {{570, 0x16, 0x55, 0x55, 0x22}, {571, 0x55, 0x17, 0x21, 0x22}};
  // Page 570 takes bytes 117 and 121, page 571 only byte 116. Byte 122 stays 0x22 on both: it is
  // read-only on 570 and not a field of 571.
  for (const Case& c : cases) {
    PageOnDevice d(c.pageId, Params({Param(static_cast<uint32_t>(c.pageId), {StreamRecord()})}), 1);
    Json::Value shown = d.page->Query(d.Call(), 0).Value();
    EXPECT_EQ(shown[0].isMember("VideoSwitch"), c.pageId == 571);
    EXPECT_EQ(shown[0].isMember("AMRSwitch"), c.pageId == 570);
    // The key is hidden for two reasons: it is write-only on page 570 and absent from the table of
    // page 571.
    EXPECT_FALSE(shown[0].isMember("AudioEncType"));
    for (const std::string& key : element.getMemberNames()) shown[0][key] = element[key];
    ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
    const Bytes written = OnlyWrite()[0];
    EXPECT_EQ(written[116], c.b116) << c.pageId;
    EXPECT_EQ(written[117], c.b117) << c.pageId;
    EXPECT_EQ(written[121], c.b121) << c.pageId;
    EXPECT_EQ(written[122], c.b122) << c.pageId;
  }
}

}  // namespace
