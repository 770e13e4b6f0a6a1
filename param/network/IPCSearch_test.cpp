// The IP channel page's camera search and camera network change.
#include <gtest/gtest.h>

#include <functional>

#include "param/network/IPCTestSupport.h"

using namespace ipctest;

namespace {

// Reduces the answer to "address:port" texts in the order the page gave them, so a case compares
// what was left out and the order of the rest in one step.
std::vector<std::string> Addresses(const Json::Value& found) {
  std::vector<std::string> out;
  for (const Json::Value& f : found) out.push_back(f["IPAddr"].asString() + ":" + f["port"].asString());
  return out;
}

// The filter inside Search is filled when the list answer is built, so a test that expects bound
// cameras to be left out has to call List() first.
Json::Value SearchOf(Recorder& d) {
  PageAnswer answer = d.ipc->Search(d.Call());
  EXPECT_TRUE(answer.Ok());
  return answer.Value();
}

TEST(IPCSearch, LeavesOutBoundCamerasAndRecorders) {
  struct Case {
    const char* name;
    std::vector<Bytes> channels;
    std::vector<Bytes> found;
    std::vector<std::string> listed;
  };
  // The first three cases share this camera and differ in the channel's port and enable flag,
  // which shows that the filter needs both the same "address:port" and an enabled channel.
  const Bytes camera = Found({192, 168, 1, 20}, 9000);
  // The class is compared as a case-sensitive prefix: "NVR-X" begins with "NVR" and is dropped,
  // "nvr" does not and stays. An empty address means nothing was found when it is the single
  // record; with two such records the rule does not apply and both are listed.
  const Case cases[] = {
      {"bound to an enabled channel", {Channel(0, {{192, 168, 1, 20}, 9000, 1})}, {camera}, {}},
      {"bound to a disabled channel", {Channel(0, {{192, 168, 1, 20}, 9000, 0})}, {camera}, {"192.168.1.20:9000"}},
      {"same address, other port", {Channel(0, {{192, 168, 1, 20}, 9001, 1})}, {camera}, {"192.168.1.20:9000"}},
      {"recorders by their class",
       {},
       {Found({10, 0, 0, 1}, 1, "NVR"), Found({10, 0, 0, 2}, 2, "NVR-X"), Found({10, 0, 0, 3}, 3, "nvr"),
        Found({10, 0, 0, 4}, 4, "IPC")},
       {"10.0.0.3:3", "10.0.0.4:4"}},
      {"one empty record is nothing found", {}, {Found({0, 0, 0, 0}, 0)}, {}},
      {"two empty records are two found",
       {},
       {Found({0, 0, 0, 0}, 0), Found({0, 0, 0, 0}, 0)},
       {"0.0.0.0:0", "0.0.0.0:0"}},
      {"nothing found", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder d(c.channels, c.found);
    // Building the list puts the enabled channels into the filter; without this step the first
    // case would list its camera.
    d.List();
    EXPECT_EQ(Addresses(SearchOf(d)), c.listed);
  }
}

TEST(IPCSearch, ShowsEveryAddressInBothForms) {
  Bytes found = Found({192, 168, 1, 64}, 9000);
  // Sixteen bytes laid over offsets 8 to 23 of the record: mask, gateway and the two DNS
  // addresses, four bytes apiece, so a wrong offset in the field table shows up as a shifted
  // number.
  const uint8_t addresses[] = {255, 255, 0, 0, 192, 168, 1, 1, 8, 8, 8, 8, 1, 1, 1, 1};
  std::copy(addresses, addresses + 16, found.begin() + 8);
  // The top bit alone is the lowest signed 32-bit number, so the answer has to show INT32_MIN and
  // not 2147483648.
  le::PutU32(found.data(), found.size(), 192, 0x80000000u);
  PutText(found, 76, 72, "secret");
  found[336] = 3;
  Recorder d({}, {found});
  // No list was built on this recorder, so the filter is empty and the camera is item 0.
  Json::Value f = SearchOf(d)[0];
  EXPECT_EQ(f["IPAddr"], "192.168.1.64");
  EXPECT_EQ(f["Netmask"], J("[255,255,0,0]"));
  EXPECT_EQ(f["Netmask_0"], 255);
  EXPECT_EQ(f["Netmask_2"], 0);
  EXPECT_EQ(f["GateWay"], J("[192,168,1,1]"));
  EXPECT_EQ(f["GateWay_3"], 1);
  EXPECT_EQ(f["Dns1_1"], 8);
  EXPECT_EQ(f["Dns2"], J("[1,1,1,1]"));
  EXPECT_EQ(f["DevTypeULLlo"].asInt(), INT32_MIN);
  EXPECT_EQ(f["UserPW"], "secret");
  EXPECT_EQ(f["MulChannel"], J("[3,0,0,0,0,0,0,0]"));
}

// The search answers only for the device's own key, which the page sends.
TEST(IPCSearch, AFailedSearchAnswersErr) {
  Recorder d({}, {Found({192, 168, 1, 64}, 9000)});
  // Search takes its key from offset 160 of the session's device information, so the altered copy
  // has to be put back into the session before the request can carry the wrong key.
  DeviceInfo info = d.sim->Session()->DeviceInfoCopy();
  le::PutU32(info.data(), info.size(), 160, kUserKey + 1);
  d.sim->Session()->SetDeviceInfoForTesting(info);
  EXPECT_EQ(paramtest::Text(d.ipc->Search(d.Call())), "err");
}

// What a search shows of a camera binds it, mask and device type included.
TEST(IPCSearch, AFoundCameraBindsAsAnswered) {
  Bytes found = Found({192, 168, 1, 64}, 9000);
  const uint8_t mask[] = {255, 255, 255, 0};
  std::copy(mask, mask + 4, found.begin() + 8);
  // Read as a signed number this is -16, the value expected from the channel after the bind, so
  // the test follows a negative half through search, bind and list.
  le::PutU32(found.data(), found.size(), 192, 0xFFFFFFF0u);
  Recorder d({Channel(0), Channel(1)}, {found});
  d.List();
  Json::Value camera = SearchOf(d)[0];
  camera["boundchannel"] = 1;
  // The search shows the address under "IPAddr" while the bind reads "ip", so the caller copies it
  // across.
  camera["ip"] = camera["IPAddr"];
  Json::Value set = J(R"({"type":0})");
  set["data"].append(camera);
  ASSERT_EQ(d.ipc->Set(d.Call(), set), ParamResultDone);
  // Bound, but the list answer has not been built since: still offered.
  EXPECT_EQ(SearchOf(d).size(), 1u);
  Json::Value channel = d.List()[1];
  EXPECT_EQ(channel["mask"], "255.255.255.0");
  EXPECT_EQ(channel["Port"].asUInt(), 9000u);
  EXPECT_EQ(channel["Enable"], 1);
  EXPECT_EQ(channel["u64devType_Low"], -16);
  EXPECT_EQ(channel["sIPAddr"], "192.168.1.64");
}

TEST(IPCCameraNetwork, SendsOneRecordWithEveryKey) {
  struct Case {
    const char* name;
    const char* data;
    std::function<void(const Bytes&)> check;
  };
  const Case cases[] = {
      {"new address in its slot", R"({"ipaddr":[192,168,1,30],"ChannelMask":8,"httpPort":80})",
       [](const Bytes& r) {
         // The bytes 192, 168, 1, 30 are C0 A8 01 1E in hex, and read little-endian they make
         // 0x1E01A8C0. The other 60 bytes of the 64-byte slot stay zero.
         EXPECT_EQ(le::U32(r.data(), r.size(), 316), 0x1E01A8C0u);
         EXPECT_EQ(Bytes(r.begin() + 320, r.begin() + 380), Bytes(60, 0));
         EXPECT_EQ(le::U32(r.data(), r.size(), 4), 8u);
         EXPECT_EQ(le::U32(r.data(), r.size(), 16), 80u);
       }},
      {"a two-element array", R"({"submask":[255,255]})",
       [](const Bytes& r) { EXPECT_EQ(le::U32(r.data(), r.size(), 380), 0xFFFFu); }},
      {"UserName cut at 32", R"({"UserName":"0123456789012345678901234567890123456789"})",
       [](const Bytes& r) { EXPECT_EQ(TextAt(r, 700, 32), "01234567890123456789012345678901"); }},
      {"Ipv6Addr absent", R"({})",
       [](const Bytes& r) { EXPECT_EQ(Bytes(r.begin() + 764, r.begin() + 828), Bytes(64, 0)); }},
      {"Ipv6Addr null", R"({"Ipv6Addr":null})",
       [](const Bytes& r) { EXPECT_EQ(Bytes(r.begin() + 764, r.begin() + 828), Bytes(64, 0)); }},
      {"Ipv6Addr given", R"({"Ipv6Addr":"fe80::2"})", [](const Bytes& r) { EXPECT_EQ(TextAt(r, 764, 64), "fe80::2"); }},
      {"device type signed or not", R"({"DevTypeULL_Low":-1,"DevTypeULL_High":4294967295,"Version":258})",
       [](const Bytes& r) {
         // -1 and 4294967295 both become 32 one bits, so the two halves together are eight bytes
         // of ones. Version 258 is 0x102 and its byte field keeps the low part, 2.
         EXPECT_EQ(le::U64(r.data(), r.size(), 8), ~uint64_t{0});
         EXPECT_EQ(r[28], 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No list is read first: the camera change does not depend on held channels.
    Recorder d({});
    ASSERT_EQ(d.Set(std::string(R"({"type":3,"data":)") + c.data + "}"), ParamResultDone);
    std::vector<Bytes> sent = d.Sent(IPCSet::kCameraNetType);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 832u);
    EXPECT_EQ(le::U32(sent[0].data(), 832, 0), 832u);
    c.check(sent[0]);
  }
  Recorder d({});
  // In turn: an array instead of an object, no data, text where an address array belongs, and a
  // password of 34 characters for a 32-byte slot. The password is refused where a long UserName is
  // cut, since a shortened password would be a different one.
  for (const char* refused : {R"({"type":3,"data":[1]})", R"({"type":3})", R"({"type":3,"data":{"ipaddr":"x"}})",
                              R"({"type":3,"data":{"Password":"0123456789012345678901234567890123"}})"})
    EXPECT_EQ(d.Set(refused), ParamResultFailed) << refused;
  EXPECT_TRUE(d.Sent(IPCSet::kCameraNetType).empty());
  // An empty object is enough to send a record, so the answer below comes from the device's result
  // 2 and not from a check on the input.
  KxNetTestInjectResult("KxNetSetParam", 2);
  EXPECT_EQ(d.Set(R"({"type":3,"data":{}})"), ParamResultNoRight);
}

}  // namespace
