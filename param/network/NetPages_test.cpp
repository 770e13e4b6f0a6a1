// The DDNS, address filter, VPN, e-mail, switch, Wi-Fi and 802.1X pages:
// what each writes, keeps and refuses.
#include <gtest/gtest.h>

#include "param/network/NetTestSupport.h"

using namespace nettest;

namespace {

// One byte more than the 32 bytes of page 819's EapId, so a cut must drop exactly one letter.
const std::string k33(33, 'e');
// These 40 characters outgrow the 36-byte SMTP field of page 514 but fit the 128 bytes of page
// 813. Cut to 36, the name ends after ".example".
const std::string k40 = "smtp.a-rather-long-mail-host.example.net";

// One page over a simulated device that holds a single block. The block is filed under the page's
// own number, so this fits pages whose parameter type equals their page id; `type` later finds the
// same block among the writes.
struct OneBlock : NetDevice {
  OneBlock(int pageId, const Bytes& block)
      : NetDevice(pageId, Params({Block(static_cast<uint32_t>(pageId), block)})), type(static_cast<uint32_t>(pageId)) {}
  Json::Value Read() {
    PageAnswer answer = page->Query(sim->Call(), 0);
    EXPECT_TRUE(answer.Ok());
    return answer.Value();
  }
  // The block written by `set`, after a read; empty when nothing was written.
  Bytes Write(const std::string& set, int expected = ParamResultDone) {
    // The read comes first because a write builds on the record last read: size words, read-only
    // fields and reserved bytes go back from there.
    Read();
    EXPECT_EQ(page->Set(sim->Call(), J(set)), expected) << set;
    return WrittenBlock(type);
  }
  uint32_t type;
};

// 32-bit numbers shown unsigned take any value from -2^31 to 2^32-1 back.
TEST(NetworkPages, NumbersShownUnsignedTakeEveryThirtyTwoBitValue) {
  struct Case {
    int pageId;
    size_t size;
    const char* key;
    size_t at;
  };
  // `at` is the byte offset of the number in the written block, so the same key "Port" is looked
  // for at 220 in the older e-mail layout and at 776 in the newer.
  const Case cases[] = {{872, 392, "VpnPort", 8},
                        {514, 264, "Port", 220},
                        {813, 912, "Port", 776},
                        {717, 56, "channel", 4},
                        {819, 104, "EapolVersion", 36}};
  // The second value is the stored bit pattern, with -1 marking a refusal. It is held in 64 bits
  // so that 0xFFFFFFFF, a valid result, stays apart from that mark. -2147483648 and 2147483648
  // both store 0x80000000, while 4294967296 and -2147483649 lie one step outside the range.
  const std::pair<const char*, int64_t> values[] = {{"4294967295", 0xFFFFFFFF}, {"-1", 0xFFFFFFFF},
                                                    {"2147483648", 0x80000000}, {"-2147483648", 0x80000000},
                                                    {"4294967296", -1},         {"-2147483649", -1}};
  for (const Case& c : cases)
    for (const auto& [value, stored] : values) {
      SCOPED_TRACE(std::string(c.key) + " " + value);
      OneBlock d(c.pageId, Sized(c.size));
      // The write starts from the full answer of the read, so the one changed key decides whether
      // it is taken or refused.
      Json::Value set = d.Read();
      set[c.key] = J(value);
      ASSERT_EQ(d.page->Set(d.Call(), set), stored < 0 ? ParamResultFailed : ParamResultDone);
      if (stored < 0) continue;
      const Bytes w = WrittenBlock(static_cast<uint32_t>(c.pageId));
      EXPECT_EQ(le::U32(w.data(), w.size(), c.at), static_cast<uint32_t>(stored));
      // ... and it reads back as the unsigned number.
      EXPECT_EQ(d.Read()[c.key].asUInt(), static_cast<uint32_t>(stored));
    }
}

// Passwords longer than their field are refused: a cut one would not be the
// password typed. Other texts are cut.
TEST(NetworkPages, LongPasswordsAreRefusedAndOtherTextsCut) {
  struct Case {
    int pageId;
    size_t size;
    const char* key;
    size_t width;
  };
  const Case passwords[] = {{512, 304, "UserPW", 36},
                            {872, 392, "VpnPassword", 32},
                            {514, 264, "SendEmailPW", 36},
                            {813, 912, "SendEmailPW", 128},
                            {819, 104, "Password", 32}};
  for (const Case& c : passwords) {
    SCOPED_TRACE(c.key);
    OneBlock d(c.pageId, Sized(c.size));
    Json::Value set = d.Read();
    // One byte over the width must fail before anything is sent. Exactly the width must pass and
    // read back whole, although no room is left for an end: a 36-byte UserPW fills bytes 76 to 111
    // of page 512.
    set[c.key] = std::string(c.width + 1, 'p');
    EXPECT_EQ(d.page->Set(d.Call(), set), ParamResultFailed);
    EXPECT_TRUE(KxNetTestWrites().empty());
    set[c.key] = std::string(c.width, 'p');
    EXPECT_EQ(d.page->Set(d.Call(), set), ParamResultDone);
    EXPECT_EQ(d.Read()[c.key].asString(), std::string(c.width, 'p'));
  }
  // A 40-byte server name is cut by the older e-mail layout only.
  Bytes w = OneBlock(514, Sized(264)).Write(R"({"SMTP":")" + k40 + "\"}");
  // The field covers bytes 4 to 39. Byte 40 already belongs to SendEmail, which this write leaves
  // out and which is therefore empty.
  EXPECT_EQ(TextAt(w, 4, 36), k40.substr(0, 36));
  EXPECT_EQ(w[40], 0);
  w = OneBlock(813, Sized(912)).Write(R"({"SMTP":")" + k40 + "\"}");
  EXPECT_EQ(TextAt(w, 8, 128), k40);
  // The identity fills its 32 bytes without an end.
  w = OneBlock(819, Sized(104)).Write(R"({"EapId":")" + k33 + "\"}");
  // EapId covers bytes 40 to 71, so 33 letters are stored as 32 and byte 72 must not receive the
  // last one.
  EXPECT_EQ(TextAt(w, 40, 32), k33.substr(0, 32));
  EXPECT_EQ(w[72], 0);
}

// Some blocks go back with the size word the device gave, the others with
// their own size.
TEST(NetworkPages, TheSizeWordGoesBackAsReadOrAsTheBlocksSize) {
  struct Case {
    int pageId;
    size_t size;
    bool asRead;
  };
  const Case cases[] = {{512, 304, true},  {514, 264, true},  {813, 912, true}, {713, 48, true},
                        {809, 304, false}, {872, 392, false}, {717, 56, false}, {819, 104, false}};
  // The platform, service and cloud pages (709: its first four bytes).
  const Case services[] = {{529, 88, false},  {709, 2400, true}, {722, 4348, true}, {548, 88, false}, {825, 296, true},
                           {804, 1028, true}, {810, 160, false}, {563, 496, true},  {564, 240, true}};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(services), std::end(services));
  for (const Case& c : all) {
    SCOPED_TRACE(c.pageId);
    Bytes r = Sized(c.size);
    // The device's size word is made four less than the real size, so the two behaviours can be
    // told apart. Page 512 must send back 300, while page 809, also 304 bytes long, must send 304.
    le::PutU32(r.data(), r.size(), 0, static_cast<uint32_t>(c.size - 4));
    OneBlock d(c.pageId, r);
    d.Read();
    d.page->Set(d.Call(), J("{}"));
    const Bytes w = WrittenBlock(d.type);
    // WrittenBlock gives an empty block when nothing was written, so this stops the test before
    // the size word is read from it.
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(le::U32(w.data(), w.size(), 0), c.asRead ? c.size - 4 : c.size);
  }
}

TEST(NetDNS, TheUserAddressIsWrittenOnlyWhenGivenAndTheDeviceFieldsGoBack) {
  Bytes r = Sized(304);
  le::PutU32(r.data(), r.size(), 112, 0xA1B2C3D4);
  PutText(r, 132, 36, "p2p-key");
  le::PutU32(r.data(), r.size(), 168, 0x01020304);
  r[172] = 2;
  PutText(r, 176, 128, "http://old.example");
  Bytes w = OneBlock(512, r).Write(R"({"HostName":"cam","DDNSID":"12345678901234"})");
  EXPECT_EQ(TextAt(w, 176, 128), "http://old.example");
  EXPECT_EQ(r[172], w[172]);  // "IpType" absent: kept
  EXPECT_EQ(Bytes(w.begin() + 112, w.begin() + 116), Bytes(r.begin() + 112, r.begin() + 116));
  // The P2P key (132 to 167) and the extension word (168 to 171) lie side by side, so one
  // comparison covers both.
  EXPECT_EQ(Bytes(w.begin() + 132, w.begin() + 172), Bytes(r.begin() + 132, r.begin() + 172));
  // DDNSID fills bytes 120 to 131 and the key begins at 132. The 14 characters given are cut to
  // 12, and an end written after them would wipe the key's first letter.
  EXPECT_EQ(TextAt(w, 120, 12), "123456789012");
  EXPECT_EQ(w[132], 'p');  // no end written past the twelve bytes
  // Now both optional keys are given, so the stored values are replaced instead of kept: IpType
  // goes from 2 to 5.
  w = OneBlock(512, r).Write(R"({"UserUrl":"","IpType":5})");
  EXPECT_EQ(TextAt(w, 176, 128), "");
  EXPECT_EQ(w[172], 5);
}

TEST(NetDNS, ADefaultsReadAsksForTheDefaultsAndTheFilterAndVpnReadTheCurrentValues) {
  Bytes current = Sized(304), defaults = Sized(304);
  PutText(current, 4, 36, "current");
  PutText(defaults, 4, 36, "default");
  NetDevice dns(512, Params({BlockWithDefaults(512, current, defaults)}));
  EXPECT_EQ(dns.page->Query(dns.Call(), 1).Value()["HostName"].asString(), "default");
  for (int pageId : {809, 872}) {
    SCOPED_TRACE(pageId);
    Bytes now = Sized(pageId == 809 ? 304 : 392);
    // Only the current block has its switch on, at byte 280 for the filter and byte 4 for the VPN.
    // Seeing 1 after asking for defaults therefore shows that the current values were read.
    now[pageId == 809 ? 280 : 4] = 1;
    NetDevice d(pageId, Params({BlockWithDefaults(static_cast<uint32_t>(pageId), now, Sized(now.size()))}));
    EXPECT_EQ(d.page->Query(d.Call(), 1).Value()[pageId == 809 ? "FilterEnable" : "VpnSwitch"].asInt(), 1);
  }
}

// A filter record whose address bytes all differ, so a misplaced row shows up: row r holds 16r to
// 16r+15 and has type 100+r. All 16 rows are filled whatever count is given, which lets a test set
// a count that disagrees with them.
Bytes FilterRecord(int32_t rows) {
  Bytes r = Sized(304);
  le::PutU32(r.data(), r.size(), 4, static_cast<uint32_t>(rows));
  for (int row = 0; row < 16; ++row) {
    for (int k = 0; k < 16; ++k) r[8 + 16 * row + k] = static_cast<uint8_t>(row * 16 + k);
    r[264 + row] = static_cast<uint8_t>(100 + row);
  }
  return r;
}

TEST(NetFilter, RowsShowAsFarAsTheCountAndTheRoomGo) {
  // A count above 16 is shown as 16. A negative count shows no rows, yet RowNum still gives it as
  // it is, here -3.
  const std::pair<int32_t, int> counts[] = {{0, 0}, {-3, 0}, {2, 2}, {16, 16}, {20, 16}};
  for (const auto& [count, shown] : counts) {
    SCOPED_TRACE(count);
    Json::Value answer = OneBlock(809, FilterRecord(count)).Read();
    ASSERT_TRUE(answer["RowsData"].isArray());
    ASSERT_EQ(answer["RowsData"].size(), static_cast<unsigned>(shown));
    EXPECT_EQ(answer["RowNum"].asInt(), count > 16 ? 16 : count);
    if (shown < 2) continue;
    // Row 1 starts at 16 and only the first eight bytes of its 16-byte stride are shown, hence 16
    // to 23.
    EXPECT_EQ(JsonWrite(answer["RowsData"][1]), "{\"AddressArr\":[16,17,18,19,20,21,22,23],\"Type\":101}\n");
  }
}

TEST(NetFilter, AWriteStoresTheRowsGivenAndTheirCount) {
  const Bytes five = FilterRecord(5);
  Bytes w =
      OneBlock(809, five).Write(R"({"FilterEnable":1,"RowsData":[{"Type":9,"AddressArr":[1,2,3]},{},{"Type":7}]})");
  EXPECT_EQ(le::U32(w.data(), w.size(), 4), 3u);
  EXPECT_EQ(w[264], 9);
  // The missing address bytes of a short row become 0, but the second half of the stride is not
  // part of the address and keeps the 8 to 15 it had.
  EXPECT_EQ(Bytes(w.begin() + 8, w.begin() + 24), (Bytes{1, 2, 3, 0, 0, 0, 0, 0, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(w[265], 0);
  EXPECT_EQ(w[266], 7);
  // Row 3 starts at 8 + 3 * 16 = 56. Rows past the new count keep their bytes; only the count
  // word, now 3, hides them.
  EXPECT_EQ(Bytes(w.begin() + 8 + 48, w.begin() + 8 + 80), Bytes(five.begin() + 8 + 48, five.begin() + 8 + 80));
  EXPECT_EQ(w[267], five[267]);  // rows 3 and 4 as they were
  EXPECT_EQ(w[280], 1);
  // A write without RowsData counts as one with no rows, so changing the mode alone sets the count
  // to 0.
  w = OneBlock(809, five).Write(R"({"FilterMode":2})");
  EXPECT_EQ(le::U32(w.data(), w.size(), 4), 0u);
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < 17; ++i) rows.append(J(R"({"Type":1})"));
  // In turn: 17 rows where 16 fit, a value that is no list, an address that is no list, a row that
  // is no object, and a negative type. One bad row refuses the whole write, and nothing reaches
  // the device.
  for (const Json::Value& bad : {rows, J("5"), J(R"([{"AddressArr":7}])"), J("[3]"), J(R"([{"Type":-1}])")}) {
    SCOPED_TRACE(JsonWrite(bad));
    OneBlock d(809, five);
    Json::Value set = d.Read();
    set["RowsData"] = bad;
    EXPECT_EQ(d.page->Set(d.Call(), set), ParamResultFailed);
    EXPECT_TRUE(KxNetTestWrites().empty());
  }
}

TEST(NetVPN, AnEmptyWriteClearsEverythingAndRefusalsAnswerNoRight) {
  Bytes r = HighPattern(392, 872);
  Bytes w = OneBlock(872, r).Write("{}");
  // Every field left out of a write is cleared, so only the reserved bytes 12 to 15 and 385 to 391
  // survive from the record read.
  Bytes expected = Sized(392);
  std::copy(r.begin() + 12, r.begin() + 16, expected.begin() + 12);     // reserved
  std::copy(r.begin() + 385, r.begin() + 392, expected.begin() + 385);  // reserved
  EXPECT_EQ(w, expected);
  OneBlock d(872, r);
  KxNetTestInjectResult("KxNetQueryParam", 2);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "no_right");
  d.Read();
  KxNetTestInjectResult("KxNetSetParam", 2);
  EXPECT_EQ(d.page->Set(d.Call(), J("{}")), ParamResultNoRight);
}

TEST(NetEmail, TheNewerLayoutWritesItsReceiverSwitches) {
  Bytes r = Sized(912);
  r[4] = 1, r[6] = 1;
  EXPECT_EQ(JsonWrite(OneBlock(813, r).Read()["EnReceivePasswd"]), "[1,0,1]\n");
  Bytes w = OneBlock(813, r).Write(R"({"StreamType":1})");
  // The three receiver switches at 4 to 6 were left out and are cleared, while StreamType, the
  // byte right after them, takes the 1.
  EXPECT_EQ(Bytes(w.begin() + 4, w.begin() + 8), (Bytes{0, 0, 0, 1}));
  // The older layout: an empty write clears every text and number.
  Bytes old = HighPattern(264, 514);
  w = OneBlock(514, old).Write("{}");
  Bytes expected = Sized(264);
  // Byte 227 lies between intervaltime (226) and username (228) and belongs to no field, so it
  // goes back as read.
  expected[227] = old[227];  // reserved
  EXPECT_EQ(w, expected);
}

TEST(SwitchSet, AWriteOfTheModeClearsTheAddressesAndKeepsTheTransmissionModes) {
  Bytes r = HighPattern(48, 713);
  const uint8_t ip[] = {10, 1, 1, 1};
  std::copy(ip, ip + 4, r.begin() + 4);
  EXPECT_EQ(JsonWrite(OneBlock(713, r).Read()["IPAddr"]), "[10,1,1,1]\n");
  Bytes w = OneBlock(713, r).Write(R"({"SwitchMode":1})");
  // Here the expected block starts from the record read, because only the addresses in bytes 4 to
  // 15 and the mode at byte 32 change.
  Bytes expected = r;
  std::fill(expected.begin() + 4, expected.begin() + 16, 0);
  expected[32] = 1;
  EXPECT_EQ(w, expected);
  OneBlock(713, r).Write(R"({"IPAddr":[-1]})", ParamResultFailed);
}

TEST(TorvaWifi, AWriteOfTheChannelClearsTheRegionAndKeepsTheVersion) {
  Bytes r = Sized(56);
  r[16] = 3;
  PutText(r, 17, 39, "wifi-1.2");
  Bytes w = OneBlock(717, r).Write(R"({"channel":6})");
  EXPECT_EQ(le::U32(w.data(), w.size(), 4), 6u);
  // The region at byte 16 is cleared because the write leaves it out, while the version text
  // starting at the very next byte is kept.
  EXPECT_EQ(w[16], 0);
  EXPECT_EQ(TextAt(w, 17, 39), "wifi-1.2");
  Bytes defaults = Sized(56);
  defaults[16] = 9;
  NetDevice d(717, Params({BlockWithDefaults(717, r, defaults)}));
  // The current region is 3 and the default one 9, so unlike the filter and VPN pages this one
  // does read the defaults.
  EXPECT_EQ(d.page->Query(d.Call(), 1).Value()["region"].asInt(), 9);
  KxNetTestInjectResult("KxNetQueryParamEx", 2);
  // Result 2 from this call still gives an Ok answer, where pages 872 and 819 turn a 2 from
  // KxNetQueryParam into "no_right".
  EXPECT_TRUE(d.page->Query(d.Call(), 0).Ok());
}

TEST(IEEEX, ARefusedReadAnswersNoRightAndADefaultsReadTheCurrentValues) {
  Bytes r = Sized(104);
  r[4] = 1;
  NetDevice d(819, Params({BlockWithDefaults(819, r, Sized(104))}));
  EXPECT_EQ(d.page->Query(d.Call(), 1).Value()["Ieee8021xSwitch"].asInt(), 1);
  // The read selects every channel.
  std::vector<KxNetTestCall> calls = KxNetTestCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().arg2, 0xFFFFFFFF);
  KxNetTestInjectResult("KxNetQueryParam", 2);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "no_right");
  // A failed read with result 0 answers the general "err"; only the 2 before it is reported as a
  // missing right.
  KxNetTestInjectResult("KxNetQueryParam", 0);
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
}

}  // namespace
