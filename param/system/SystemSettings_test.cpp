// The rules of the disk, general settings, maintenance and serial pages
// beyond the round trip: sizes shown in units of 1024, the common block a
// disk write sends, the date rule, the site-number gate, the constant words
// and the values a write takes when their keys are missing.
#include <gtest/gtest.h>

#include "param/system/SystemTestSupport.h"

using namespace systest;

namespace {

// A 48-byte disk record: the total size as 64 bits at byte 16, the free size as 64 bits at byte 24
// and the disk number 3 at byte 41. Both sizes are plain bytes here; the division by 1024 happens
// only in what the page shows.
Bytes Disk(uint64_t total, uint64_t free) {
  Bytes r = Sized(48);
  le::PutU64(r.data(), r.size(), 16, total);
  le::PutU64(r.data(), r.size(), 24, free);
  r[41] = 3;
  return r;
}

// First a read is checked against the raw record, then three writes against the common block the
// device delivered. In these cases a write changes bytes 4 and 7 of that block and sends no disk
// records back.
TEST(SysInfHdd, ShowsSizesInUnitsOf1024AndWritesTheCommonBlockAlone) {
  Bytes common = Sized(912);
  common[4] = 2;
  common[5] = 9;
  common[7] = 1;
  // The block ends in 24 texts of 16 bytes, 528 + 24 * 16 = 912, so this fills the second one,
  // which the read shows at index 1.
  le::PutText(common.data(), common.size(), 528 + 16, 16, "auto");
  {
    Device d(503, Params({Param(503, {Disk(2147483648000ull, 1023)}, common, false)}), {}, 1);
    Json::Value shown = d.page->Query(d.Call(), 0).Value();
    ASSERT_EQ(shown.size(), 1u);
    // 2147483648000 / 1024 is 2097152000. The 1023 free bytes are less than one unit and round
    // down to 0.
    EXPECT_EQ(shown[0]["HddTotalSize"], Json::UInt(2097152000u));
    EXPECT_EQ(shown[0]["HddFreeSize"], Json::UInt(0));
    EXPECT_EQ(shown[0]["HddNo"], 3);
    EXPECT_EQ(shown[0]["RecordState"], 9);
    EXPECT_EQ(shown[0]["OverWriteList"].size(), 24u);
    EXPECT_EQ(shown[0]["OverWriteList"][1], "auto");
    EXPECT_FALSE(shown[0].isMember("ch"));
    // A null selection reads every disk.
    EXPECT_EQ(KxNetTestCalls().back().arg2, 0);
  }

  struct Case {
    const char* write;
    uint8_t overwrite, esata;
  };
  // The device starts with 2 in byte 4 and 1 in byte 7, so the 0 expected for a missing key is a
  // real change and not a leftover. The empty array clears both. With two elements, the 1 of the
  // first stands although the second lacks the key.
  for (const Case& c :
       {Case{R"([{"OverWrite":1}])", 1, 0}, Case{"[]", 0, 0}, Case{R"([{"ESataRecEnable":1}, {}])", 0, 1}}) {
    SCOPED_TRACE(c.write);
    Device again(503, Params({Param(503, {Disk(1, 1), Disk(2, 2)}, common, false)}), {}, 1);
    ASSERT_TRUE(again.page->Query(again.Call(), 0).Ok());
    ASSERT_EQ(again.page->Set(again.Call(), J(c.write)), ParamResultDone);
    ASSERT_EQ(Writes().size(), 1u);
    Bytes expected = common;
    // Byte 5, shown as RecordState, stays 9 because no write touches it.
    expected[4] = c.overwrite;
    expected[7] = c.esata;
    EXPECT_EQ(Writes()[0].whole, expected);
    EXPECT_TRUE(Writes()[0].items.empty());
  }
}

// The general settings as a device could hold them.
Bytes General() {
  Bytes r = Sized(292);
  // The word 44 at byte 4 leads to 4 + 44 = 48, where the second size word stands.
  le::PutU32(r.data(), r.size(), 4, 44);
  le::PutU32(r.data(), r.size(), 48, 20);
  r[72] = 3;
  r[80] = 1;  // hybrid mode, never written
  r[83] = 7;  // page bits, never written
  le::PutU32(r.data(), r.size(), 160, 42);
  le::PutText(r.data(), r.size(), 164, 128, "https://site.example");
  le::PutText(r.data(), r.size(), 88, 64, "ntp.example");
  return r;
}

// Each case writes to a fresh device holding General(). Its expect function then sets only the
// bytes its own keys account for, on top of what every write leaves.
TEST(SysParamDst, WritesByItsRules) {
  struct Case {
    const char* name;
    const char* write;
    void (*expect)(Bytes&);
  };
  // TimeZone_EX 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
  const Case cases[] = {
      {"four-digit year", R"({"DSTSet":{"StartDate":[2024,3,31],"EndDate":[24,10,27]}})",
       [](Bytes& r) {
         // 2024 is stored as 2024 - 2000 = 24, while the end date's 24 goes in as given. The next
         // case treats 256 the same way: 256 - 2000 = -1744, whose low eight bits are 48.
         r[32] = 24, r[33] = 3, r[34] = 31;
         r[40] = 24, r[41] = 10, r[42] = 27;
       }},
      {"256 is taken as a year", R"({"DSTSet":{"StartDate":[256,0,0]}})", [](Bytes& r) { r[32] = 48; }},
      {"site number gates its address", R"({"SiteNumber":5})",
       [](Bytes& r) {
         // A site number given alone empties the address, so the old address does not stay with a
         // new number. An address given alone changes neither: 42 and the old text remain.
         le::PutU32(r.data(), r.size(), 160, 5);
         le::PutText(r.data(), r.size(), 164, 128, "");
       }},
      {"site number and address", R"({"SiteNumber":5,"ServiceUrl":"u"})",
       [](Bytes& r) {
         le::PutU32(r.data(), r.size(), 160, 5);
         le::PutText(r.data(), r.size(), 164, 128, "u");
       }},
      {"address alone is not taken", R"({"ServiceUrl":"u"})", [](Bytes&) {}},
      {"client changed the time", R"({"bIEChangeTime":1})", [](Bytes& r) { r[82] = 1; }},
      {"low 16 bits", R"({"TimeZone_EX":70000})", [](Bytes& r) { le::PutU16(r.data(), r.size(), 152, 4464); }},
      {"nested and top level", R"({"DSTSet":{"Year":2025,"Dst":1},"NtpSet":{"SyncPeriod":4294967295},"Language":9})",
       [](Bytes& r) {
         // Keys from both nested objects and the top level land in one write. The sync period is
         // the largest unsigned 32-bit value, which a signed reading could not hold.
         le::PutU16(r.data(), r.size(), 8, 2025);
         r[18] = 1;
         le::PutU32(r.data(), r.size(), 64, 0xFFFFFFFFu);
         r[72] = 9;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device d(524, Params({Block(524, General())}));
    ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
    ASSERT_EQ(d.page->Set(d.Call(), J(c.write)), ParamResultDone);
    ASSERT_EQ(Writes().size(), 1u);
    // What every write leaves: the size words, the fields never written, the
    // site number and its address unless given; every other field 0.
    Bytes expected = Sized(292);
    le::PutU32(expected.data(), expected.size(), 4, 44);
    le::PutU32(expected.data(), expected.size(), 48, 20);
    expected[80] = 1;
    expected[83] = 7;
    le::PutU32(expected.data(), expected.size(), 160, 42);
    le::PutText(expected.data(), expected.size(), 164, 128, "https://site.example");
    // Applied last, so a case can replace the site number and address set just above.
    c.expect(expected);
    EXPECT_EQ(Writes()[0].whole, expected);
  }
}

TEST(SysParamDst, ShowsNestedObjectsAndTheSiteNumber) {
  Device d(524, Params({Block(524, General())}));
  Json::Value shown = d.page->Query(d.Call(), 0).Value();
  EXPECT_EQ(shown["Language"], 3);
  EXPECT_EQ(shown["SiteNumber"], Json::UInt(42));
  EXPECT_EQ(shown["NtpServAddr"], "ntp.example");
  EXPECT_EQ(shown["DSTSet"]["StartDate"].size(), 3u);
  EXPECT_EQ(shown["NtpSet"].size(), 4u);
  EXPECT_EQ(shown["DSTSet"].size(), 23u);
  // A write takes this key, as the case that sets byte 82 shows, but a read leaves it out.
  EXPECT_FALSE(shown.isMember("bIEChangeTime"));
  EXPECT_EQ(shown.size(), 20u);  // 18 keys and the two objects
}

TEST(FixedBufferPages, AWriteTakesMissingKeysAsZeroAndKeepsWhatItNeverWrites) {
  struct Case {
    int page;
    Bytes record;
    const char* write;
    std::vector<std::pair<size_t, uint8_t>> written;  // bytes that change
  };
  Bytes maintain = Pattern(400, 5);
  Bytes upgrade = Pattern(88, 6);
  Bytes serial = Pattern(12, 7);
  // In the cases below, time_0 300 keeps its low eight bits, 300 - 256 = 44, at byte 4. The serial
  // page rewrites bytes 4 to 10 on every write, so a lone Baudrate and FlowCtrl still zero the
  // other five.
  const Case cases[] = {
      {525, maintain, R"({"automaintain":1})", {{4, 0}, {5, 0}, {6, 0}, {8, 1}, {9, 0}, {10, 0}, {11, 0}, {272, 0}}},
      {525, maintain, R"({"time_0":300})", {{4, 44}, {5, 0}, {6, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {272, 0}}},
      {556, upgrade, "{}", {{4, 0}, {5, 0}}},
      {504, serial, "{}", {{4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}}},
      {504, serial, R"({"Baudrate":255,"FlowCtrl":1})", {{4, 0}, {5, 255}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + c.write);
    Device d(c.page, Params({Block(static_cast<uint32_t>(c.page), c.record)}));
    ASSERT_TRUE(d.page->Query(d.Call(), 0).Ok());
    ASSERT_EQ(d.page->Set(d.Call(), J(c.write)), ParamResultDone);
    ASSERT_EQ(Writes().size(), 1u);
    Bytes expected = c.record;
    // All other bytes stay as the device delivered them, so a write that disturbs an unlisted byte
    // fails the comparison.
    for (auto [at, value] : c.written) expected[at] = value;
    EXPECT_EQ(Writes()[0].whole, expected);
  }
}

TEST(FixedBufferPages, ReadsAnswerErrNeverNoRightAndWritesPassResultsOn) {
  for (int page : {504, 524, 525, 556}) {
    SCOPED_TRACE(page);
    Device d(page, Params({Block(static_cast<uint32_t>(page), Sized(page == 504   ? 12
                                                                    : page == 524 ? 292
                                                                    : page == 525 ? 400
                                                                                  : 88))}));
    // Result 0 makes the read answer "err". Result 2 still gives a normal answer on a read, while
    // the same 2 from a write comes back as ParamResultNoRight.
    KxNetTestInjectResult("KxNetQueryParamEx", 0);
    EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
    KxNetTestInjectResult("KxNetQueryParamEx", 2);
    EXPECT_TRUE(d.page->Query(d.Call(), 0).Ok());
    KxNetTestInjectResult("KxNetSetParam", 2);
    EXPECT_EQ(d.page->Set(d.Call(), J("{}")), ParamResultNoRight);
    // A null value fails, unlike the empty object above, which counts as a write with every key
    // missing.
    EXPECT_EQ(d.page->Set(d.Call(), Json::Value()), ParamResultFailed);
  }
}

}  // namespace
