// The basic network page: the address forms, the credentials rule, the
// gated and optional fields, and which records a write sends in which order
// with what answer.
#include <gtest/gtest.h>

#include "param/network/NetTestSupport.h"

using namespace nettest;

namespace {

// The texts of the credentials, by key, with their offsets.
struct Credential {
  const char* key;
  size_t at;
};
// This table fills the record, builds the new values and drives the checks, so a credential
// missing here would go unchecked. Each text has 36 bytes.
const Credential kCredentials[] = {{"PPPOEuser", 36},     {"Password", 72},     {"APN", 108},    {"DialCode", 144},
                                   {"WirelessUser", 180}, {"WirelessPwd", 216}, {"User3G", 280}, {"Pwd3G", 316}};

// The values are nonzero where a test must tell a kept field from one stored as 0: the switch
// network, the port, the two optional fields and the credentials. Byte 265, the IPv6 switch, is
// not set here; tests that expect the 600 record to be sent set it themselves.
Bytes NetRecord() {
  Bytes r = Sized(460);
  const uint8_t ip[] = {192, 168, 1, 100};
  std::copy(ip, ip + 4, r.begin() + 4);
  const uint8_t sw[] = {10, 0, 0, 1};
  std::copy(sw, sw + 4, r.begin() + 352);
  for (size_t k = 0; k < 8; ++k) r[356 + k] = static_cast<uint8_t>(0xF0 + k);  // mask, gateway
  le::PutU32(r.data(), r.size(), 16, 6000);
  r[270] = 1;  // P2P
  r[278] = 3;  // DNS type
  for (const Credential& c : kCredentials) PutText(r, c.at, 36, "old");
  return r;
}

// The local address at offset 8 is left unset, so that a text found there after a write must have
// come from the JSON.
Bytes Ipv6Record() {
  Bytes r = Sized(136);
  le::PutU32(r.data(), r.size(), 4, 64);
  PutText(r, 48, 40, "2001:db8::1");
  return r;
}

Bytes RtspRecord() {
  Bytes r = Sized(88);
  le::PutU32(r.data(), r.size(), 4, 554);
  // The basic page maps offsets 4, 82 and 84 of this record, so byte 40 can reach the device
  // unchanged just by being carried along from a read.
  r[40] = 0x5A;  // the RTSP page's own settings
  return r;
}

// Serves the three records the page reads. Leaving one out makes its query fail, which is how the
// tests get a page that holds no IPv6 or RTSP record.
struct NetBaseDevice : NetDevice {
  explicit NetBaseDevice(Bytes net = NetRecord(), bool withIpv6 = true, bool withRtsp = true)
      : NetDevice(511, Served(net, withIpv6, withRtsp)) {}
  // Static because it runs while the base class is still being constructed, when no member of this
  // object may be used.
  static Json::Value Served(const Bytes& net, bool withIpv6, bool withRtsp) {
    Json::Value params(Json::arrayValue);
    params.append(Block(511, net));
    if (withIpv6) params.append(Block(600, Ipv6Record()));
    if (withRtsp) params.append(Block(548, RtspRecord()));
    return params;
  }
  Json::Value Read() {
    PageAnswer answer = page->Query(sim->Call(), 0);
    EXPECT_TRUE(answer.Ok());
    return answer.Value();
  }
};

// The two address forms are not interchangeable: "IPAddr" takes objects with an "item",
// "switchIPAddr" plain numbers, and each is written back in the form it is shown.
TEST(NetBase, AddressesAreItemObjectsAndSwitchAddressesPlainNumbers) {
  NetBaseDevice d;
  Json::Value shown = d.Read();
  EXPECT_EQ(JsonWrite(shown["IPAddr"]), "[{\"item\":192},{\"item\":168},{\"item\":1},{\"item\":100}]\n");
  EXPECT_EQ(JsonWrite(shown["switchIPAddr"]), "[10,0,0,1]\n");
  // Read-only and optional fields are shown too, so a field added to any of the three tables
  // changes this sum.
  EXPECT_EQ(shown.size(), 59u + 4u + 3u);  // network, IPv6 and RTSP keys
  EXPECT_EQ(shown["Password"].asString(), "old");
  EXPECT_EQ(shown["prefixlen"].asInt(), 64);
  EXPECT_EQ(shown["RtspPort"].asInt(), 554);
  // An address written back from its objects.
  shown["IPAddr"] = J(R"([{"item":10},{"item":1},{"item":2},{"item":-1}])");
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  const Bytes net = WrittenBlock(511);
  // An item of -1 is stored as its low byte, 255.
  EXPECT_EQ(Bytes(net.begin() + 4, net.begin() + 8), (Bytes{10, 1, 2, 255}));
  // An address element that is no object is refused.
  shown["IPAddr"] = J("[1,2,3,4]");
  EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultFailed);
}

// The defaults of the IPv6 and RTSP records hold 1 where the current ones hold 64 and 554, so a
// value taken from the wrong source would be seen at once.
TEST(NetBase, ADefaultsReadTakesOnlyTheNetworkRecordFromTheDefaults) {
  Bytes defaults = NetRecord();
  le::PutU32(defaults.data(), defaults.size(), 16, 7000);
  Json::Value params(Json::arrayValue);
  params.append(BlockWithDefaults(511, NetRecord(), defaults));
  Bytes ipv6Defaults = Ipv6Record(), rtspDefaults = RtspRecord();
  le::PutU32(ipv6Defaults.data(), 136, 4, 1);
  le::PutU32(rtspDefaults.data(), 88, 4, 1);
  params.append(BlockWithDefaults(600, Ipv6Record(), ipv6Defaults));
  params.append(BlockWithDefaults(548, RtspRecord(), rtspDefaults));
  NetDevice d(511, params);
  Json::Value shown = d.page->Query(d.Call(), 1).Value();
  EXPECT_EQ(shown["Port"].asInt(), 7000);
  EXPECT_EQ(shown["prefixlen"].asInt(), 64);
  EXPECT_EQ(shown["RtspPort"].asInt(), 554);
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParamEx"), 1);
  // A refused network read is still a read; a failed one answers "err".
  KxNetTestInjectResult("KxNetQueryParamEx", 0);
  // The injected 0 meets the 511 query, which comes first; Query then returns without asking for
  // the other two records.
  EXPECT_EQ(Text(d.page->Query(d.Call(), 0)), "err");
  // The JSON is from a good read, but the failed one has cleared the held flag, and Set checks
  // that before anything else is sent.
  EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultFailed);  // nothing held to write
  EXPECT_TRUE(KxNetTestWrites().empty());
}

// Which credentials a write stores, by the network mode it stores and the
// page it came from.
TEST(NetBase, TheCredentialsWrittenFollowTheModeAndThePage) {
  struct Case {
    int mode;
    const char* curPage;  // null: absent
    std::vector<std::string> written;
  };
  const std::vector<std::string> pppoe = {"PPPOEuser", "Password"};
  const std::vector<std::string> mobile = {"APN", "DialCode", "WirelessUser", "WirelessPwd", "User3G", "Pwd3G"};
  const std::vector<std::string> wireless = {"WirelessUser", "WirelessPwd"};
  // The stored mode counts, not the number given: 257 is stored as 1 and so writes the PPPoE pair.
  // With mode 4 and page 1 both rules apply, and PPPoE wins because Credentials tests it first.
  // Mode 0 without a page writes none.
  const Case cases[] = {
      {0, nullptr, {}},   {0, "1", pppoe},        {1, nullptr, pppoe},   {0, "2", mobile}, {3, nullptr, mobile},
      {0, "3", wireless}, {4, nullptr, wireless}, {257, nullptr, pppoe}, {4, "1", pppoe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " / " + (c.curPage ? c.curPage : "none"));
    NetBaseDevice d;
    Json::Value set = d.Read();
    // All eight are offered with new texts each time, so an "old" left in the written record shows
    // that the rule held that credential back.
    for (const Credential& k : kCredentials) set[k.key] = std::string("new-") + k.key;
    set["NetworkMode"] = c.mode;
    // Parsed as JSON, so that the page number arrives as a number and not as a text.
    if (c.curPage) set["curPage"] = J(c.curPage);
    ASSERT_EQ(d.page->Set(d.Call(), set), ParamResultDone);
    const Bytes net = WrittenBlock(511);
    EXPECT_EQ(net[24], static_cast<uint8_t>(c.mode));
    for (const Credential& k : kCredentials) {
      const bool written = std::find(c.written.begin(), c.written.end(), k.key) != c.written.end();
      EXPECT_EQ(TextAt(net, k.at, 36), written ? std::string("new-") + k.key : "old") << k.key;
    }
  }
}

// A member left out is stored as 0 or as an empty text, except for fields marked WhenPresent,
// credentials outside the chosen group, and the switch network without its address.
TEST(NetBase, MissingMembersClearTextsAndStoreZeroButOptionalOnesKeep) {
  NetBaseDevice d;
  d.Read();
  ASSERT_EQ(d.page->Set(d.Call(), J(R"({"NetworkMode":3,"User3G":"u"})")), ParamResultDone);
  Bytes net = WrittenBlock(511);
  EXPECT_EQ(TextAt(net, 108, 36), "");  // APN
  EXPECT_EQ(TextAt(net, 280, 36), "u");
  EXPECT_EQ(TextAt(net, 36, 36), "old");               // PPPoE user, not this mode's
  EXPECT_EQ(le::U32(net.data(), net.size(), 16), 0u);  // Port
  EXPECT_EQ(net[270], 1);                              // P2P kept
  EXPECT_EQ(net[278], 3);                              // DNS type kept
  const Bytes read = NetRecord();
  // Without "switchIPAddr" the twelve bytes of address, mask and gateway stay as read.
  EXPECT_EQ(Bytes(net.begin() + 352, net.begin() + 364), Bytes(read.begin() + 352, read.begin() + 364));
  // The switch block only with its address; what is missing beside it is 0.
  ASSERT_EQ(d.page->Set(d.Call(), J(R"({"switchIPAddr":[172,16,0,1],"P2Pswitch":0})")), ParamResultDone);
  net = WrittenBlock(511);
  // The mask and gateway held F0 to F7 until now; giving the address alone makes Set take the
  // whole group, and the two missing ones become 0. This write starts from the record the first
  // one left held.
  EXPECT_EQ(Bytes(net.begin() + 352, net.begin() + 364), (Bytes{172, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(net[270], 0);
}

TEST(NetBase, PortsTakeEveryThirtyTwoBitValueAndPasswordsAreNeverCut) {
  struct Case {
    const char* set;
    int result;
    uint32_t port;
  };
  // A port may be anything from the signed or unsigned 32-bit range, so -1 and 4294967295 store
  // the same bits and 4294967296 is refused. A password of 36 characters fills its field without a
  // terminator and one of 37 is refused, because a cut password would no longer match. A long APN
  // is cut and accepted.
  const Case cases[] = {
      {R"({"Port":4294967295})", 1, 0xFFFFFFFFu},
      {R"({"Port":-1})", 1, 0xFFFFFFFFu},
      {R"({"Port":2147483648})", 1, 0x80000000u},
      {R"({"Port":4294967296})", 0, 0},
      {R"({"NetworkMode":1,"Password":"123456789012345678901234567890123456"})", 1, 0},
      {R"({"NetworkMode":1,"Password":"1234567890123456789012345678901234567"})", 0, 0},
      {R"({"NetworkMode":4,"WirelessPwd":"1234567890123456789012345678901234567"})", 0, 0},
      {R"({"NetworkMode":3,"Pwd3G":"1234567890123456789012345678901234567"})", 0, 0},
      {R"({"NetworkMode":3,"APN":"1234567890123456789012345678901234567"})", 1, 0},
      {R"({"curPage":[1]})", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    NetBaseDevice d;
    d.Read();
    ASSERT_EQ(d.page->Set(d.Call(), J(c.set)), c.result);
    // For a refused write the port of the case is not compared; that nothing was sent is what
    // counts.
    if (c.result == 0) {
      EXPECT_TRUE(KxNetTestWrites().empty());
      continue;
    }
    const Bytes net = WrittenBlock(511);
    EXPECT_EQ(le::U32(net.data(), net.size(), 16), c.port);
  }
}

// The answer to a write, by the device's answers to the records it sends
// (548, 511, then 600 when the network record read had IPv6 on).
TEST(NetBase, AWriteAnswersDoneOnlyWhenEveryRecordSentIsDone) {
  struct Case {
    int useIpv6;
    std::vector<int> answers;
    int result;
    std::vector<uint32_t> sent;
  };
  // No right outranks a failure, and a failure outranks done. A failed RTSP write does not stop
  // the others, but one answered no right does, so those cases queue a single answer. A refusal of
  // 511 still lets 600 go out, as in {1, 2, 1}.
  const Case cases[] = {
      {0, {1, 1}, 1, {548, 511}},
      {0, {0, 1}, 0, {548, 511}},
      {0, {1, 0}, 0, {548, 511}},
      {0, {1, 2}, 2, {548, 511}},
      {0, {2}, 2, {548}},
      {1, {1, 1, 1}, 1, {548, 511, 600}},
      {1, {0, 1, 1}, 0, {548, 511, 600}},
      {1, {1, 1, 0}, 0, {548, 511, 600}},
      {1, {1, 1, 2}, 2, {548, 511, 600}},
      {1, {1, 2, 1}, 2, {548, 511, 600}},
      {1, {2}, 2, {548}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.answers) + " IPv6 " + std::to_string(c.useIpv6));
    Bytes net = NetRecord();
    // Set in the record before it is served, because "UseIPV6" is read-only and Set looks at the
    // byte as last read.
    net[265] = static_cast<uint8_t>(c.useIpv6);
    NetBaseDevice d(net);
    Json::Value set = d.Read();
    set["Local_ipv6_addr"] = "fe80::1";
    // Queued after the read, one answer for each record in the order they are sent.
    for (int answer : c.answers) KxNetTestInjectResult("KxNetSetParam", answer);
    EXPECT_EQ(d.page->Set(d.Call(), set), c.result);
    // A record counts as sent even when the device answers that it failed or was refused.
    EXPECT_EQ(WrittenTypes(), c.sent);
    if (c.useIpv6 && c.sent.size() == 3) { EXPECT_EQ(TextAt(WrittenBlock(600), 8, 40), "fe80::1"); }
  }
}

TEST(NetBase, OnlyRecordsWhoseLastReadSucceededAreSent) {
  for (bool withIpv6 : {false, true}) {
    SCOPED_TRACE(withIpv6 ? "no RTSP record" : "neither IPv6 nor RTSP record");
    Bytes net = NetRecord();
    // IPv6 is on in both rounds, so what keeps 600 back in the first is the missing record alone.
    net[265] = 1;
    NetBaseDevice d(net, withIpv6, false);
    Json::Value shown = d.Read();
    EXPECT_FALSE(shown.isMember("RtspPort"));
    EXPECT_EQ(shown.isMember("prefixlen"), withIpv6);
    // A value for a record that is not held is ignored; it neither fails the write nor causes one
    // for 548.
    shown["RtspPort"] = 1;
    ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
    EXPECT_EQ(WrittenTypes(), withIpv6 ? (std::vector<uint32_t>{511, 600}) : (std::vector<uint32_t>{511}));
  }
}

TEST(NetBase, TheRtspRecordIsReadAgainRightBeforeItIsWritten) {
  NetBaseDevice d;
  Json::Value shown = d.Read();
  // The RTSP page changes its record in between.
  Bytes changed = RtspRecord();
  changed[40] = 0x77;
  ParamSetRequest request{};
  request.ParamType = 548;
  request.Whole = changed.data();
  // This goes straight to the device and past the page, whose held copy still has 0x5A in byte 40.
  ASSERT_EQ(KxNetSetParam(d.sim->Login(), &request), KXNET_PARAM_DONE);
  shown["RtspPort"] = 8554;
  ASSERT_EQ(d.page->Set(d.Call(), shown), ParamResultDone);
  const Bytes rtsp = WrittenBlock(548);
  EXPECT_EQ(le::U32(rtsp.data(), rtsp.size(), 4), 8554u);
  // 0x5A here would mean that the copy from the page's own read had been sent and had undone the
  // other change.
  EXPECT_EQ(rtsp[40], 0x77);
  // A read again that fails sends nothing.
  KxNetTestInjectResult("KxNetQueryParamEx", 0);
  // The injected failure meets the second RTSP read, the one query Set makes. It comes before the
  // first record is sent, so the network record is held back as well.
  const size_t before = KxNetTestWrites().size();
  EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultFailed);
  EXPECT_EQ(KxNetTestWrites().size(), before);
}

// Set needs a held network record, the same source as that read, and an object whose values all
// convert. The steps break these one at a time.
TEST(NetBase, AWriteNeedsAReadOfTheSameLoginAndAnObject) {
  NetBaseDevice d;
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Port":1})")), ParamResultFailed);
  Json::Value shown = d.Read();
  EXPECT_EQ(d.page->Set(d.Call(), Json::Value()), ParamResultFailed);
  EXPECT_EQ(d.page->Set(d.Call(), J("[1]")), ParamResultFailed);
  // An object this time, but this member is an array of 16 and takes no plain number.
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"UseUPNPsingle":5})")), ParamResultFailed);
  EXPECT_TRUE(KxNetTestWrites().empty());
  // The JSON is the one just read and the record is still held, so the changed login is the sole
  // reason for the refusal. It keeps settings read from one login from being written to another.
  d.sim->Session()->SetLoginForTesting(d.sim->Login() + 1);
  EXPECT_EQ(d.page->Set(d.Call(), shown), ParamResultFailed);
  EXPECT_TRUE(KxNetTestWrites().empty());
}

}  // namespace
