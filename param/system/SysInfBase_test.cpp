// The system information page: its conversions, the P2P id, the gating of
// the extended record and the writes that follow a read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "param/system/SystemTestSupport.h"

using namespace systest;

namespace {

// Builds the main record, served as type 502. The number at 40 has its top bit set, so a signed
// conversion would show it as negative. The gateway at 601 is four raw bytes, not text.
Bytes Info() {
  Bytes r = Sized(700);
  le::PutText(r.data(), r.size(), 4, 36, "front door");
  le::PutU32(r.data(), r.size(), 40, 0xF0000001u);
  const uint8_t gateway[] = {192, 168, 1, 1};
  std::copy(gateway, gateway + 4, r.begin() + 601);
  r[291] = 0xAA;
  le::PutText(r.data(), r.size(), 340, 45, "abc-XYZ-09");
  return r;
}
// Builds the second record, served as type 803. The switch byte at 56 starts at 0, so a write that
// turns it on can be seen.
Bytes InfoEx() {
  Bytes r = Sized(208);
  le::PutText(r.data(), r.size(), 8, 32, "EX-1");
  r[56] = 0;
  return r;
}

// A simulated device holding both records. Read gives the answer's JSON, or the status text as a
// JSON string when the read fails, so a test can compare either one with a plain EXPECT_EQ.
struct Page : Device {
  explicit Page(const Bytes& info = Info()) : Device(502, Params({Block(502, info), Block(803, InfoEx())})) {}
  Json::Value Read(const char* request) {
    PageAnswer a = page->QueryJson(sim.Call(), J(request));
    return a.Ok() ? a.Value() : Json::Value(Text(std::move(a)));
  }
};

TEST(SysInfBase, ShowsTheRecordWithItsConversions) {
  struct Case {
    const char* name;
    void (*change)(Bytes&);
    const char* key;
    Json::Value shown;
  };
  const Case cases[] = {
      {"gateway", [](Bytes&) {}, "GateWay", "192.168.001.001"},
      {"marker AA", [](Bytes&) {}, "IsYUXDDNS", true},
      {"marker AB", [](Bytes& r) { r[291] = 0xAB; }, "IsYUXDDNS", false},
      {"number, top bit", [](Bytes&) {}, "DeviceID", Json::UInt(0xF0000001u)},
      {"first status byte", [](Bytes& r) { r[256] = 0xFE; }, "DdnsHostStatusFirst", 254},
      {"P2P id", [](Bytes&) {}, "P2pUID", "abc-XYZ-09"},
      {"P2P id with _", [](Bytes& r) { le::PutText(r.data(), r.size(), 340, 45, "ab_cd"); }, "P2pUID", ""},
      // Only the first 40 bytes are examined.
      {"P2P id past 40",
       [](Bytes& r) { le::PutText(r.data(), r.size(), 340, 45, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa_b"); },
       "P2pUID", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa_b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes info = Info();
    c.change(info);
    Page p(info);
    Json::Value shown = p.Read("{}");
    // A plain read shows 44 members; asking for the second record as well gives 50, as the rename
    // test below checks.
    EXPECT_EQ(shown.size(), 44u);
    EXPECT_EQ(shown[c.key], c.shown);
  }
}

// The blank id belongs to the shown JSON only. The write must still carry the bytes as read, or
// renaming the device would erase its id.
TEST(SysInfBase, AnImplausibleP2pIdIsKeptInTheRecordARenameSends) {
  Bytes info = Info();
  le::PutText(info.data(), info.size(), 340, 45, "ab_cd");
  Page p(info);
  p.Read("{}");
  ASSERT_EQ(p.page->Set(p.Call(), J(R"({"DeviceName":"back door"})")), ParamResultDone);
  ASSERT_EQ(Writes().size(), 1u);
  const Bytes sent = Writes()[0].whole;
  EXPECT_EQ(le::Text(sent.data(), sent.size(), 340, 45), "ab_cd");
  EXPECT_EQ(le::Text(sent.data(), sent.size(), 4, 36), "back door");
}

TEST(SysInfBase, WritesFollowTheLastRead) {
  struct Case {
    const char* name;
    const char* read;  // null: no read
    const char* write;
    std::vector<int> injected;  // results of the writes, in order
    int result;
    std::vector<uint32_t> sent;  // types written
  };
  // A write before any read fails, while one with nothing to send succeeds without a call.
  // P2PSwitch is sent only if the second record was read; otherwise it is passed over and the
  // answer is still 1. With both records due, 502 goes first: if it fails with 0, 803 is still
  // sent but the overall answer stays 0, whereas no right (2) stops before 803.
  const Case cases[] = {
      {"no read yet", nullptr, R"({"DeviceID":7})", {}, 0, {}},
      {"nothing to write", "{}", "{}", {}, 1, {}},
      {"P2P without the second record", "{}", R"({"P2PSwitch":1})", {}, 1, {}},
      {"P2P after the second record", R"({"bQuerySecondParam":true})", R"({"P2PSwitch":1})", {}, 1, {803}},
      {"both", R"({"bQuerySecondParam":true})", R"({"DeviceID":7,"P2PSwitch":1})", {}, 1, {502, 803}},
      {"502 fails, 803 done",
       R"({"bQuerySecondParam":true})",
       R"({"DeviceID":7,"P2PSwitch":1})",
       {0, 1},
       0,
       {502, 803}},
      {"502 no right", R"({"bQuerySecondParam":true})", R"({"DeviceID":7,"P2PSwitch":1})", {2}, 2, {502}},
      {"null", "{}", "null", {}, 0, {}},
      {"wrong kind", "{}", R"({"DeviceID":[1]})", {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new page for each case, so no held record or earlier write carries over into the next one.
    Page p;
    if (c.read) p.Read(c.read);
    // Queued after the read and under the write call's name, so the results meet the writes in
    // order.
    for (int r : c.injected) KxNetTestInjectResult("KxNetSetParam", r);
    EXPECT_EQ(p.page->Set(p.Call(), J(c.write)), c.result);
    std::vector<uint32_t> types;
    for (const KxNetTestWrite& w : Writes()) types.push_back(w.paramType);
    EXPECT_EQ(types, c.sent);
  }
}

// Compares both blocks byte for byte, so a change outside the three written fields fails the test.
TEST(SysInfBase, ARenameSendsTheRecordAsReadWithItsFieldsChanged) {
  Page p;
  Json::Value shown = p.Read(R"({"bQuerySecondParam":true})");
  EXPECT_EQ(shown["DeviceIDEx"], "EX-1");
  EXPECT_EQ(shown.size(), 50u);
  ASSERT_EQ(p.page->Set(p.Call(),
                        J(R"({"DeviceID":7,"DeviceName":"0123456789012345678901234567890123456789","P2PSwitch":257})")),
            ParamResultDone);
  ASSERT_EQ(Writes().size(), 2u);
  Bytes expected = Info();
  le::PutU32(expected.data(), expected.size(), 40, 7);
  // The 40-character name is cut to the field's 36 bytes and fills it completely, with no
  // terminating zero. That is why the expected bytes are copied raw.
  std::memcpy(expected.data() + 4, "012345678901234567890123456789012345", 36);
  EXPECT_EQ(Writes()[0].whole, expected);
  Bytes ex = InfoEx();
  // The written 257 arrives as 1 in this single byte.
  ex[56] = 1;
  EXPECT_EQ(Writes()[1].whole, ex);
}

TEST(SysInfBase, AFailedReadAnswersErr) {
  Page p;
  // Result 0 makes the read fail. The page then holds no record, so the write after it is refused
  // and nothing is sent. A request that is an array instead of an object answers "err" as well.
  KxNetTestInjectResult("KxNetQueryParamEx", 0);
  EXPECT_EQ(p.Read("{}"), "err");
  EXPECT_EQ(p.page->Set(p.Call(), J(R"({"DeviceID":7})")), ParamResultFailed);
  EXPECT_EQ(p.Read("[1]"), "err");
  EXPECT_TRUE(Writes().empty());
}

// The web page may send the number and the P2P switch as true or false.
TEST(SysInfBase, TakesItsNumberAndP2pSwitchAsBooleans) {
  for (bool b : {true, false}) {
    SCOPED_TRACE(b);
    Bytes ex = InfoEx();
    // Starts at 7, neither 1 nor 0, so both true and false have to change the byte. From a start
    // of 0, false would pass even if it were ignored.
    ex[56] = 7;
    Device d(502, Params({Block(502, Info()), Block(803, ex)}));
    ASSERT_TRUE(d.page->QueryJson(d.Call(), J(R"({"bQuerySecondParam":true})")).Ok());
    Json::Value write(Json::objectValue);
    write["DeviceID"] = b;
    write["P2PSwitch"] = b;
    ASSERT_EQ(d.page->Set(d.Call(), write), ParamResultDone);
    ASSERT_EQ(Writes().size(), 2u);
    EXPECT_EQ(le::U32(Writes()[0].whole.data(), 700, 40), b ? 1u : 0u);
    EXPECT_EQ(Writes()[1].whole[56], b ? 1 : 0);
  }
}

}  // namespace
