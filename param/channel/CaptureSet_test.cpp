// The snapshot settings page: what it shows of a record, the keys it always
// writes, those it writes only when given, the file name's width and the
// intervals' full 32 bits.
#include <gtest/gtest.h>

#include "param/channel/ChannelTestSupport.h"

using namespace channeltest;

namespace {

// The name takes 64 bytes, 88 to 151; the file mode follows directly at 152, so an overlong copy
// would spoil it.
constexpr size_t kNameAt = 88;

std::vector<Bytes> SnapshotRecords() {
  std::vector<Bytes> records = Records(598, 344);
  // The pattern's bytes are arbitrary, so the name is replaced by a known text that can be
  // compared as a string.
  for (Bytes& r : records) le::PutText(r.data(), r.size(), kNameAt, 64, "snap_%c");
  return records;
}

TEST(CaptureSet, ShowsTwentyKeysWithThreeResolutionsOfEachKind) {
  const std::vector<Bytes> read = SnapshotRecords();
  PageOnDevice d(598, Params({Param(598, read)}));
  const Json::Value shown = d.page->Query(d.Call(), 0).Value();
  ASSERT_EQ(shown.size(), 4u);
  // The second record is examined rather than the first, so values taken from the wrong record
  // would not match.
  const Json::Value& second = shown[1];
  const Bytes& r = read[1];
  // The table's 19 fields and the record's place, "ch".
  EXPECT_EQ(second.size(), 20u);
  EXPECT_EQ(second["ch"], 1);
  EXPECT_EQ(second["FileName"], "snap_%c");
  EXPECT_EQ(second["HideStreamType"], r[13]);
  // The stored 32 bits must show as an unsigned number, even when the top bit is set.
  EXPECT_EQ(second["EmailCapInterv"].type(), Json::uintValue);
  EXPECT_EQ(second["FTPCapInterv"].asUInt(), le::U32(r.data(), r.size(), 164));
  const struct {
    const char* key;
    size_t at;
  } resolutions[] = {{"MainResolutionWidth", 20},
                     {"MainResolutionHeight", 22},
                     {"SubResolutionWidth", 56},
                     {"SubResolutionHeight", 58}};
  // Width and height of one resolution lie two bytes apart and the next resolution 12 bytes on:
  // the main widths are at 20, 32 and 44, the main heights at 22, 34 and 46.
  for (const auto& res : resolutions) {
    ASSERT_EQ(second[res.key].size(), 3u) << res.key;
    for (Json::ArrayIndex k = 0; k < 3; ++k)
      EXPECT_EQ(second[res.key][k].asUInt(), le::U16(r.data(), r.size(), res.at + 12 * k)) << res.key << k;
  }
}

TEST(CaptureSet, WritesTheSwitchesAlwaysAndTheRestOnlyWhenGiven) {
  const std::string seventy(70, 'n');
  const WriteCase cases[] = {
      {"only the channel switch", R"({"ChnEnable":7})",
       [](Bytes& r) {
         r[8] = 7;
         // The end is exclusive: byte 13, the read-only hide flag, must stay as read.
         Fill(r, 9, 13, 0);  // the other four switches and intervals
       }},
      {"a null file name is kept", R"({"ChnEnable":1,"FileName":null,"AlarmCapQuality":null})",
       [](Bytes& r) {
         r[8] = 1;
         // A null counts as not given, so the name and the quality at byte 15 are left out of the
         // expected changes.
         Fill(r, 9, 13, 0);
       }},
      {"an empty file name clears it", R"({"FileName":""})",
       [](Bytes& r) {
         Fill(r, 8, 13, 0);
         // Unlike null, an empty text is a value, and it clears the full 64 bytes.
         Fill(r, kNameAt, kNameAt + 64, 0);
       }},
      {"a long file name is cut to 64 bytes", R"({"FileName":")" + std::string(70, 'n') + "\"}",
       [](Bytes& r) {
         Fill(r, 8, 13, 0);
         Fill(r, kNameAt, kNameAt + 64, 'n');
       }},
      {"intervals whole, bytes their low bits",
       R"({"NormalCapInterv":300,"EmailCapInterv":86400,"FTPCapInterv":4294967295,"AlarmCapEncIndex":2,
           "AlarmCapQuality":3,"FileMode":4,"PhotoSize":5,"EmailCapEnable":6,"FTPCapEnable":7})",
       [](Bytes& r) {
         Fill(r, 8, 13, 0);
         // The normal interval is a single byte: 300 - 256 = 44. The e-mail and FTP intervals
         // below are 32 bits wide and keep their whole value.
         r[11] = 44;
         le::PutU32(r.data(), r.size(), 160, 86400);
         le::PutU32(r.data(), r.size(), 164, 0xFFFFFFFFu);
         r[14] = 2;
         r[15] = 3;
         r[152] = 4;
         r[153] = 5;
         r[154] = 6;
         r[155] = 7;
       }},
      {"a negative interval keeps its 32 bits", R"({"EmailCapInterv":-2})",
       [](Bytes& r) {
         Fill(r, 8, 13, 0);
         // -2 is stored as its 32-bit pattern, 4294967294 when read unsigned.
         le::PutU32(r.data(), r.size(), 160, 0xFFFFFFFEu);
       }},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Bytes> read = SnapshotRecords();
    PageOnDevice d(598, Params({Param(598, read)}));
    ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
    Json::Value write(Json::arrayValue);
    // The request holds one element for four records, so it changes record 0 alone; the other
    // three are checked against what was read.
    write.append(J(c.write));
    ASSERT_EQ(d.page->Set(d.Call(), write), ParamResultDone);
    const std::vector<Bytes> sent = OnlyWrite();
    ASSERT_EQ(sent.size(), 4u);  // every record read goes back
    Bytes expected = read[0];
    c.expect(expected);
    EXPECT_EQ(sent[0], expected);
    for (size_t i = 1; i < read.size(); ++i) EXPECT_EQ(sent[i], read[i]);
  }
  // What was written reads back as shown: the cut name, the full intervals.
  const std::vector<Bytes> read = SnapshotRecords();
  // A fresh device, so that the second read below can show only this write's effect.
  PageOnDevice d(598, Params({Param(598, read)}));
  ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
  Json::Value write = J(R"([{"EmailCapInterv":-1}])");
  write[0]["FileName"] = seventy;
  ASSERT_EQ(d.page->Set(d.Call(), write), ParamResultDone);
  const Json::Value again = d.page->Query(d.Call(), 0).Value();
  // All 64 bytes are letters with no closing zero, so the read must stop at the field's width.
  EXPECT_EQ(again[0]["FileName"], seventy.substr(0, 64));
  // Written as -1 and read back unsigned, with the same 32 bits.
  EXPECT_EQ(again[0]["EmailCapInterv"], 4294967295u);
}

TEST(CaptureSet, AnIntervalBeyondThirtyTwoBitsSendsNothing) {
  PageOnDevice d(598, Params({Param(598, SnapshotRecords())}));
  ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
  // 4294967296 is 2^32, one more than the field can hold; it is refused rather than cut to its low
  // bits, as a byte field would do.
  EXPECT_EQ(d.page->Set(d.Call(), J(R"([{"FTPCapInterv":4294967296}])")), ParamResultFailed);
  // A list is no text either. Both writes follow a successful read, so it is their values that
  // make them fail.
  EXPECT_EQ(d.page->Set(d.Call(), J(R"([{"FileName":[5]}])")), ParamResultFailed);
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
