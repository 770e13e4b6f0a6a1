// The IP channel page's list and its channel writes: what the list shows, what
// each write sends, what it keeps, and what it refuses without sending.
#include <gtest/gtest.h>

#include <functional>

#include "param/network/IPCTestSupport.h"

using namespace ipctest;

namespace {

// Two channels: the first enabled with a full set of network values.
std::vector<Bytes> TwoChannels() {
  // Channel 0 carries values that the bind and modify tests expect to find kept or replaced;
  // channel 1 is disabled.
  Bytes first = Channel(0, {{192, 168, 1, 20}, 9000, 1});
  const uint8_t mask[] = {255, 255, 255, 0}, gate[] = {192, 168, 1, 1};
  std::copy(mask, mask + 4, first.begin() + 284);
  std::copy(gate, gate + 4, first.begin() + 392);
  // The top bit is set so that the list has to show a negative half, -2147483647.
  le::PutU32(first.data(), first.size(), 96, 0x80000001u);
  le::PutU32(first.data(), first.size(), 100, 7);
  PutText(first, 104, 36, "00:11:22:33:44:55");
  PutText(first, 16, 36, "admin");
  return {first, Channel(1, {{10, 0, 0, 5}, 80, 0})};
}

TEST(IPCSetList, ShowsEveryChannelByItsPlaceInTheList) {
  Recorder d(TwoChannels());
  Json::Value list = d.List();
  ASSERT_EQ(list.size(), 2u);
  const Json::Value& first = list[0];
  EXPECT_EQ(first.size(), 35u);  // "ch" and the 34 keys
  EXPECT_EQ(first["ch"], 0);
  EXPECT_EQ(list[1]["ch"], 1);
  EXPECT_EQ(first["mask"], "255.255.255.0");
  EXPECT_EQ(first["GateWay"], J("[192,168,1,1]"));
  EXPECT_EQ(first["u64devType_Low"].asInt(), static_cast<int32_t>(0x80000001u));
  EXPECT_EQ(first["u64devType_High"], 7);
  EXPECT_EQ(first["IP0"], 192);
  EXPECT_EQ(first["Port"].asUInt(), 9000u);
  EXPECT_EQ(first["macAddr"], "00:11:22:33:44:55");
  EXPECT_EQ(list[1]["Enable"], 0);
  // 1200 reads the current list as 1000 does: no defaults are asked for.
  EXPECT_EQ(paramtest::Text(d.ipc->Query(d.Call(), 1)), paramtest::Text(d.ipc->Query(d.Call(), 0)));
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryDefaultParam"), 0);
  // GetJson alone gives the same text as a fresh read, which the later tests rely on when they
  // look at the held list without asking the device.
  EXPECT_EQ(paramtest::Text(d.ipc->GetJson(d.Call())), paramtest::Text(d.ipc->Query(d.Call(), 0)));
}

TEST(IPCSetList, AnEmptyListAndRefusedReads) {
  Recorder empty({});
  // A device without channels is a successful read with an empty array, not an error.
  EXPECT_EQ(empty.List(), J("[]"));
  Recorder d(TwoChannels());
  // Result 2 stands for a missing right and 0 for a failure. The failed read comes last, so the
  // write below meets a page whose held list was dropped.
  KxNetTestInjectResult("KxNetQueryParam", 2);
  EXPECT_EQ(paramtest::Text(d.ipc->Query(d.Call(), 0)), "no_right");
  KxNetTestInjectResult("KxNetQueryParam", 0);
  EXPECT_EQ(paramtest::Text(d.ipc->Query(d.Call(), 0)), "err");
  // Nothing is written from a list that was not read.
  EXPECT_EQ(d.Set(R"({"type":1,"data":{"boundchannel":0}})"), ParamResultFailed);
  EXPECT_TRUE(KxNetTestWrites().empty());
}

TEST(IPCSetBind, WritesTheCameraIntoTheChannelsItNames) {
  struct Case {
    const char* name;
    const char* element;
    std::function<void(const Bytes&)> check;
  };
  // Channel 5 is selected by its bit, 1 << 5 = 32, while channel 40 goes by its number, 0x28,
  // under 0xFFFF0000. The address cases start from channel 0 of TwoChannels, whose mask reads
  // little-endian as 0x00FFFFFF and whose gateway reads as 0x0101A8C0. There the key ending in _0
  // is the gate: without "Netmask_0" or "GateWay_0" the held address stays, whatever other parts
  // are given.
  const Case cases[] = {
      {"selector of 5", R"({"boundchannel":5})", [](const Bytes& r) { EXPECT_EQ(U32At(r, 4), 32u); }},
      {"selector of 40", R"({"boundchannel":40})", [](const Bytes& r) { EXPECT_EQ(U32At(r, 4), 0xFFFF0028u); }},
      {"Enable absent", R"({"boundchannel":1})", [](const Bytes& r) { EXPECT_EQ(r[90], 1); }},
      {"Enable 0", R"({"boundchannel":1,"Enable":0})", [](const Bytes& r) { EXPECT_EQ(r[90], 0); }},
      {"camera values",
       R"({"boundchannel":1,"ip":"192.168.1.64","port":-1,"username":"admin","password":"12345","protocol":2,
           "WebPort":4294967295,"MulChannel":[1,2],"Ipv6Addr":"fe80::1"})",
       [](const Bytes& r) {
         EXPECT_EQ(TextAt(r, 328, 64), "192.168.1.64");
         // A port of -1 is taken as its 32 bits and stored as the largest unsigned number.
         EXPECT_EQ(U32At(r, 12), 0xFFFFFFFFu);
         EXPECT_EQ(TextAt(r, 16, 36), "admin");
         EXPECT_EQ(TextAt(r, 52, 36), "12345");
         EXPECT_EQ(r[89], 2);
         EXPECT_EQ(U32At(r, 404), 0xFFFFFFFFu);
         // Two of the eight elements were given; the third byte is checked to be zero.
         EXPECT_EQ(r[448], 1);
         EXPECT_EQ(r[449], 2);
         EXPECT_EQ(r[450], 0);
         EXPECT_EQ(TextAt(r, 456, 64), "fe80::1");
       }},
      {"Netmask_0 gate without mask_k takes Netmask_k",
       R"({"boundchannel":0,"Netmask_0":255,"Netmask_1":255,"Netmask_2":0,"Netmask_3":0})",
       [](const Bytes& r) { EXPECT_EQ(U32At(r, 284), 0x0000FFFFu); }},
      {"mask_k wins over Netmask_k",
       R"({"boundchannel":0,"Netmask_0":255,"mask_0":1,"mask_1":2,"mask_2":3,"mask_3":4})",
       [](const Bytes& r) { EXPECT_EQ(U32At(r, 284), 0x04030201u); }},
      {"no Netmask_0 keeps the held mask", R"({"boundchannel":0,"mask_0":1})",
       [](const Bytes& r) { EXPECT_EQ(U32At(r, 284), 0x00FFFFFFu); }},
      {"GateWay gate", R"({"boundchannel":0,"GateWay_0":10,"GateWay_3":254})",
       [](const Bytes& r) { EXPECT_EQ(U32At(r, 392), 0xFE00000Au); }},
      {"no GateWay_0 keeps the gateway", R"({"boundchannel":0,"GateWay_1":10})",
       [](const Bytes& r) { EXPECT_EQ(U32At(r, 392), 0x0101A8C0u); }},
      {"Dns gates", R"({"boundchannel":0,"Dns1_0":8,"Dns1_1":8,"Dns2_0":1})",
       [](const Bytes& r) {
         // The parts not given end as 0: the bytes 8, 8, 0, 0 read as 0x0808, and a lone first
         // part of 1 reads as 1.
         EXPECT_EQ(U32At(r, 396), 0x0808u);
         EXPECT_EQ(U32At(r, 400), 1u);
       }},
      {"DevTypeULLlo without hi keeps the type", R"({"boundchannel":0,"DevTypeULLlo":5})",
       [](const Bytes& r) { EXPECT_EQ(U32At(r, 96), 0x80000001u); }},
      {"a negative device type as a search shows it", R"({"boundchannel":0,"DevTypeULLlo":-2,"DevTypeULLhi":3})",
       [](const Bytes& r) {
         // -2 as 32 bits is 0xFFFFFFFE. Both halves have to be given for the type to change, as
         // the case before this one shows.
         EXPECT_EQ(U32At(r, 96), 0xFFFFFFFEu);
         EXPECT_EQ(U32At(r, 100), 3u);
       }},
      {"a 70-byte ip is cut to 64",
       R"({"boundchannel":0,"ip":"1234567890123456789012345678901234567890123456789012345678901234567890"})",
       [](const Bytes& r) { EXPECT_EQ(TextAt(r, 328, 64).size(), 64u); }},
  };
  std::vector<Bytes> channels = TwoChannels();
  // Brings the list to 41 channels, so that 40 is a valid index.
  for (int c = 2; c <= 40; ++c) channels.push_back(Channel(c));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case keeps one case's write out of the next one's held values.
    Recorder d(channels);
    // A write needs a list that was read on this login, so the read comes first.
    d.List();
    ASSERT_EQ(d.Set(std::string(R"({"type":0,"data":[)") + c.element + "]}"), ParamResultDone);
    std::vector<Bytes> sent = d.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(U32At(sent[0], 0), 528u);
    c.check(sent[0]);
    // The device keeps it on the channel the selector names.
    int64_t ch = 0;
    // Takes the channel number from the request itself, so the lookup asks for the record the case
    // named.
    pf::TakeInt(J(c.element)["boundchannel"], ch);
    Bytes stored;
    ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 530, static_cast<int>(ch), false, stored));
    // Comparing whole records shows that the selector led the device to the right channel and that
    // it stored what was sent.
    EXPECT_EQ(stored, sent[0]);
  }
}

TEST(IPCSetBind, RefusedRequestsSendAndChangeNothing) {
  // Two channels are held, so index 2 is the first one out of range and three elements are one too
  // many, even with a channel named twice. In the bad-index case the first element is good, so a
  // page that changed records as it went would be caught. The password has 37 characters for a
  // 36-byte field and is refused, not cut.
  const char* refused[] = {
      R"({"type":0,"data":[]})",
      R"({"type":0,"data":{"boundchannel":0}})",
      R"({"type":0,"data":[{"boundchannel":0},{"boundchannel":1},{"boundchannel":0}]})",  // more than held
      R"({"type":0,"data":[{"boundchannel":0},{"boundchannel":2}]})",                     // a bad index
      R"({"type":0,"data":[{"boundchannel":-1}]})",
      R"({"type":0,"data":[{"boundchannel":0,"port":"x"}]})",  // a wrong kind
      R"({"type":0,"data":[{"boundchannel":0,"password":"0123456789012345678901234567890123456"}]})",
      R"({"type":4,"data":[]})",
      R"({"type":"bind","data":[]})",
      R"([1])",
  };
  Recorder d(TwoChannels());
  const std::string shown = paramtest::Text(d.ipc->Query(d.Call(), 0));
  for (const char* set : refused) {
    EXPECT_EQ(d.Set(set), ParamResultFailed) << set;
    // GetJson shows the held list itself, so a change made before the refusal would be visible
    // here.
    EXPECT_EQ(paramtest::Text(d.ipc->GetJson(d.Call())), shown) << set;
  }
  EXPECT_TRUE(KxNetTestWrites().empty());
}

TEST(IPCSetBind, WithoutTypeIsABindAndAChannelNamedTwiceGoesTwice) {
  Recorder d(TwoChannels());
  d.List();
  // Two elements against two held channels stay within the limit, so the repeated channel is
  // accepted. Both records go out in the order of the request, and the later port, 2, is what the
  // device ends up with.
  ASSERT_EQ(d.Set(R"({"data":[{"boundchannel":1,"port":1},{"boundchannel":1,"port":2}]})"), ParamResultDone);
  std::vector<Bytes> sent = d.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(U32At(sent[0], 12), 1u);
  EXPECT_EQ(U32At(sent[1], 12), 2u);
  EXPECT_EQ(d.List()[1]["Port"].asUInt(), 2u);
}

// A write the device refuses leaves the list as it was shown.
TEST(IPCSetWrites, ChangesAreKeptOnlyWhenTheDeviceAnsweredDone) {
  // 0 is a failure and 2 a missing right; Set hands the same number back to its caller.
  for (int refusal : {0, 2}) {
    Recorder d(TwoChannels());
    const std::string shown = paramtest::Text(d.ipc->Query(d.Call(), 0));
    KxNetTestInjectResult("KxNetSetParam", refusal);
    EXPECT_EQ(d.Set(R"({"type":2,"data":[{"deleteindex":0}]})"), refusal);
    // The list is built from the held records and not read again, so an Enable cleared in them by
    // mistake would show.
    EXPECT_EQ(paramtest::Text(d.ipc->GetJson(d.Call())), shown);
  }
}

TEST(IPCSetModify, ChangesOneChannel) {
  Recorder d(TwoChannels());
  d.List();
  // A change takes a single object as "data", where a bind takes an array, and spells the mask
  // keys in lower case.
  ASSERT_EQ(d.Set(R"({"type":1,"data":{"boundchannel":0,"port":-1,"devalias":"door","aliaspos":2,"ip":"10.1.1.1",
                      "netmask_0":255,"netmask_1":255,"netmask_2":0,"netmask_3":0,"protocol":1,"ChnNo":3}})"),
            ParamResultDone);
  std::vector<Bytes> sent = d.Sent();
  ASSERT_EQ(sent.size(), 1u);
  const Bytes& r = sent[0];
  EXPECT_EQ(U32At(r, 0), 528u);
  // Channel 0 is selected by bit 0, which is 1.
  EXPECT_EQ(U32At(r, 4), 1u);
  EXPECT_EQ(U32At(r, 12), 0xFFFFFFFFu);
  EXPECT_EQ(TextAt(r, 288, 36), "door");
  // The bytes 255, 255, 0, 0 read little-endian as 0x0000FFFF, in place of the held 255.255.255.0.
  EXPECT_EQ(U32At(r, 284), 0x0000FFFFu);
  // "ChnNo" is stored as given and does not choose the channel; "boundchannel" does, here 0
  // against 3.
  EXPECT_EQ(r[88], 3);
  // "mac" absent keeps the held text; "username" absent clears it.
  EXPECT_EQ(TextAt(r, 104, 36), "00:11:22:33:44:55");
  EXPECT_EQ(TextAt(r, 16, 36), "");
  // -1 read back as 4294967295 goes back again.
  Json::Value list = d.List();
  // The list shows the port unsigned, so a caller that returns what it was shown sends 4294967295
  // and not -1; both forms have to be accepted.
  EXPECT_EQ(list[0]["Port"].asUInt(), 0xFFFFFFFFu);
  Json::Value set = J(R"({"type":1,"data":{"boundchannel":0}})");
  set["data"]["port"] = list[0]["Port"];
  EXPECT_EQ(d.ipc->Set(d.Call(), set), ParamResultDone);
  // The two values just outside the held range of 0 to 1.
  for (const char* index : {"-1", "2"})
    EXPECT_EQ(d.Set(std::string(R"({"type":1,"data":{"boundchannel":)") + index + "}}"), ParamResultFailed) << index;
}

TEST(IPCSetDelete, SwitchesChannelsOff) {
  // Enabled at first, so the cleared flag below is the work of the delete.
  Bytes third = Channel(2, {{10, 0, 0, 7}, 80, 1});
  std::vector<Bytes> three = TwoChannels();
  three.push_back(third);
  Recorder d(three);
  d.List();
  ASSERT_EQ(d.Set(R"({"type":2,"data":[{"deleteindex":2}]})"), ParamResultDone);
  std::vector<Bytes> sent = d.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][90], 0);
  EXPECT_EQ(U32At(sent[0], 4), 4u);  // the selector as held
  // The channel keeps its place in the list and loses its enable flag, so the indexes of the other
  // channels do not move.
  EXPECT_EQ(d.List()[2]["Enable"], 0);

  // Three elements against two held: the first two only.
  Recorder two(TwoChannels());
  two.List();
  // Unlike a bind, which refuses more elements than channels held, a delete leaves the surplus
  // aside and still answers done.
  ASSERT_EQ(two.Set(R"({"type":2,"data":[{"deleteindex":0},{"deleteindex":1},{"deleteindex":1}]})"), ParamResultDone);
  EXPECT_EQ(two.Sent().size(), 2u);
  // A bad index among them refuses the request.
  const size_t writes = KxNetTestWrites().size();
  // Index 0 is good and stands before the bad 5, so an unchanged count shows that the indexes are
  // checked before anything is sent.
  for (const char* set : {R"({"type":2,"data":[{"deleteindex":0},{"deleteindex":5}]})", R"({"type":2,"data":[]})"})
    EXPECT_EQ(two.Set(set), ParamResultFailed) << set;
  EXPECT_EQ(KxNetTestWrites().size(), writes);
  Recorder none({});
  none.List();
  // With no channels held even index 0 is out of range.
  EXPECT_EQ(none.Set(R"({"type":2,"data":[{"deleteindex":0}]})"), ParamResultFailed);
}

}  // namespace
