// Logins through the page against simulated devices: answers, status events,
// reconnection, save-password and P2P reconnect.
#include <gtest/gtest.h>

#include "common/PasswordCrypt.h"
#include "session/P2pSelect.h"
#include "session/SessionTestUtil.h"

namespace sessiontest {
namespace {

using Login = SessionTest;

std::string Ids(int id) { return std::to_string(id); }

// The name put into the simulated device's information must come back in the 101 event's
// "LoginRsp", and the 4 passed to AddDevice as the session's DeviceKind.
TEST_F(Login, GoodPasswordLogsInWithDeviceInformation) {
  Json::Value extra;
  extra["deviceInfo"]["DeviceName"] = "Front door";
  AddDevice(1, 4, extra);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  Json::Value login = WaitFor(page, 0, 101);
  EXPECT_EQ(login["Data"]["LoginRsp"]["DeviceName"], "Front door");
  CDeviceSession* s = Session(id);
  EXPECT_TRUE(s->LoggedIn());
  EXPECT_EQ(s->DeviceKind(), 4);
  EXPECT_EQ(s->IpFolder(), DeviceAddress(1));
  // With automatic reconnection the request asks for it and the session
  // never switches it on itself.
  std::vector<KxNetTestCall> starts = Calls("KxNetConnectionStartEx");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].arg1, 1);
  EXPECT_EQ(starts[0].data, DeviceAddress(1) + ":7100 admin");
  EXPECT_TRUE(Calls("KxNetSetAutoReconect").empty());
}

// Both logins get a DeviceID at once; what went wrong arrives later as an event with MainType 0:
// SubType 104 for the wrong password and 103 for an address where no device was added.
TEST_F(Login, FailuresArriveAsStatusEvents) {
  AddDevice(1, 4);
  PageHarness page;
  int wrong = DeviceIdOf(page.Send(R"({"MainType":3,"Data":{"IP":")" + DeviceAddress(1) +
                                   R"(","Port":7100,"UserName":"admin","Password":"nope","Lan":0}})"));
  EXPECT_TRUE(WaitFor(page, 0, 104).isObject());
  int unknown = DeviceIdOf(
      page.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":7100,"UserName":"admin","Password":"x","Lan":0}})"));
  EXPECT_TRUE(WaitFor(page, 0, 103).isObject());
  ASSERT_NE(wrong, 0);
  ASSERT_NE(unknown, 0);
  EXPECT_FALSE(Session(wrong)->LoggedIn());
  EXPECT_TRUE(EventsOf(page, 0, 101).empty());
}

TEST_F(Login, ProtectedPasswordIsReadBeforeTheLogin) {
  AddDevice(1, 4);
  PageHarness page;
  std::string cmd = R"({"MainType":3,"Data":{"IP":")" + DeviceAddress(1) +
                    R"(","Port":7100,"UserName":"admin","Password":")" + ProtectPassword(DevicePassword(1)) +
                    R"(","bEncryPsw":true,"Lan":0}})";
  int id = DeviceIdOf(page.Send(cmd));
  EXPECT_TRUE(WaitFor(page, 0, 101).isObject());
  EXPECT_EQ(Session(id)->Password(), DevicePassword(1));
  // This compares with a second ProtectPassword call, so it holds only while the same password
  // yields the same protected text each time.
  EXPECT_EQ(Session(id)->EncodedPassword(), ProtectPassword(DevicePassword(1)));
}

// A password that fills the whole protected block comes back whole: the
// page's next login with the returned "EncodePWD" succeeds.
TEST_F(Login, PasswordOfTheWholeBlockSurvivesTheProtectedForm) {
  const std::string longPassword(128, 'k');
  Json::Value extra;
  extra["accounts"][0]["user"] = "admin";
  // The device must hold the same 128 characters as the page sends, or the first login would fail
  // before the protected form is tried.
  extra["accounts"][0]["password"] = longPassword;
  extra["accounts"][0]["admin"] = true;
  AddDevice(1, 4, extra);
  PageHarness page;
  DeviceIdOf(page.Send(R"({"MainType":3,"Data":{"IP":")" + DeviceAddress(1) +
                       R"(","Port":7100,"UserName":"admin","Password":")" + longPassword + R"(","Lan":0}})"));
  const std::string encoded = WaitFor(page, 0, 101)["Data"]["EncodePWD"].asString();
  int again = DeviceIdOf(page.Send(R"({"MainType":3,"Data":{"IP":")" + DeviceAddress(1) +
                                   R"(","Port":7100,"UserName":"admin","Password":")" + encoded +
                                   R"(","bEncryPsw":true,"Lan":0}})"));
  // The first login already left a 101 event, so the wait names the second one; otherwise it would
  // return at once with the old event.
  EXPECT_TRUE(WaitFor(page, 0, 101, 2).isObject());
  EXPECT_EQ(Session(again)->Password(), longPassword);
}

TEST_F(Login, StatusBeforeTheStartReturnsStillSeesTheHandle) {
  AddDevice(1, 4);
  // Lets the library report status before KxNetConnectionStartEx has returned, when the session
  // cannot yet have the handle from the return value. The information request checked below must
  // carry the real handle all the same.
  KxNetTestSetEarlyReplies(1);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  Json::Value login = WaitFor(page, 0, 101);
  KxHandle handle = LoginHandle(id);
  ASSERT_NE(handle, 0);
  std::vector<KxNetTestCall> info = Calls("KxNetGetDevInfo");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].handle, handle);
  EXPECT_EQ(login["Data"]["LoginRsp"]["ChannelNum"], 4);
  EXPECT_EQ(Calls("KxNetSimpleCmd", handle).size(), 1u);  // kind 4: 890/610
}

TEST_F(Login, BadDataGetsTheMissingKeyAnswer) {
  PageHarness page;
  // Each row spoils one thing in an otherwise complete command: "Data" itself, a required key, a
  // type or a range. Port 65536 is one past the largest and -1 is below the smallest, so both
  // fail, and the rows with MainType 112 show that the save-password command checks its port too.
  const char* cases[] = {
      R"({"MainType":3})",
      R"({"MainType":3,"Data":[]})",
      R"({"MainType":3,"Data":{"Port":1,"UserName":"u","Password":"p","Lan":0}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p"}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":null}})",
      R"({"MainType":3,"Data":{"IP":5,"Port":1,"UserName":"u","Password":"p","Lan":0}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":"80","UserName":"u","Password":"p","Lan":0}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":65536,"UserName":"u","Password":"p","Lan":0}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":-1,"UserName":"u","Password":"p","Lan":0}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":{},"Password":"p","Lan":0}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":[1],"Lan":0}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":"x"}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":0,"bEncryPsw":"yes"}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":0,"nIdType":"6"}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":0,"strIpFolder":7}})",
      // A boolean is no number and a number no boolean.
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":true,"UserName":"u","Password":"p","Lan":0}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":false}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":0,"nIdType":true}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":0,"bEncryPsw":1}})",
      R"({"MainType":3,"Data":{"IP":"1.2.3.4","Port":1,"UserName":"u","Password":"p","Lan":0,"bAutoReconnect":0}})",
      R"({"MainType":112,"Data":{"IP":"1.2.3.4","Port":70000,"UserName":"u","Password":"p"}})",
      R"({"MainType":112,"Data":{"IP":"1.2.3.4","UserName":"u","Password":"p"}})",
  };
  size_t sessions = GetDeviceSessionMap()->Count();
  for (const char* c : cases) EXPECT_EQ(page.Send(c), "{\"Code\":1,\"Data\":\"null\"}\n") << c;
  EXPECT_EQ(GetDeviceSessionMap()->Count(), sessions);
  EXPECT_TRUE(Calls("KxNetConnectionStartEx").empty());
}

TEST_F(Login, OptionalKeysReachTheRequest) {
  PageHarness page;
  int id = DeviceIdOf(
      page.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":80,"UserName":"u","Password":"p","Lan":258,)"
                R"("LoginClientType":3,"nClientIndex":7,"nIdType":2,"bAutoReconnect":false,"strIpFolder":"Shop"}})"));
  CDeviceSession* s = Session(id);
  ASSERT_NE(s, nullptr);
  // 258 is 0x102 and the request keeps only the low byte: 258 - 256 = 2.
  EXPECT_EQ(s->LastConnectionParam().Lan, 2);
  EXPECT_EQ(s->LastConnectionParam().LoginClientType, 3);
  EXPECT_EQ(s->LastConnectionParam().AutoReconnect, 0u);
  // The address contains dots, so SelectP2pForConnection returns the direct choice, type 0, before
  // it looks at "nIdType".
  EXPECT_EQ(s->LastConnectionParam().P2pType, 0u);
  EXPECT_EQ(s->LastConnectionParam().Fixed, 1u);
  EXPECT_EQ(s->IpFolder(), "Shop");
  EXPECT_EQ(s->ClientIndex(), 7);
}

TEST_F(Login, LinkDropWithAutomaticReconnection) {
  AddDevice(1, 4);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  KxNetTestDropLink(LoginHandle(id), 2);
  ASSERT_TRUE(WaitFor(page, 0, 2).isObject());
  EXPECT_FALSE(Session(id)->LoggedIn());
  EXPECT_EQ(Session(id)->DeviceInfoCopy(), DeviceInfo{});
  EXPECT_EQ(Session(id)->DeviceKind(), 4);  // kept after a drop
  KxNetTestRestoreLink(LoginHandle(id));
  Json::Value again = WaitFor(page, 0, 101, 2);
  EXPECT_EQ(again["Data"]["LoginRsp"]["ChannelNum"], 4);
  EXPECT_TRUE(Session(id)->LoggedIn());
  EXPECT_TRUE(Calls("KxNetSetAutoReconect").empty());
}

TEST_F(Login, LinkDropWithoutAutomaticReconnection) {
  AddDevice(1, 4);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1, R"(,"bAutoReconnect":false)")));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  KxHandle login = LoginHandle(id);
  EXPECT_EQ(Calls("KxNetConnectionStartEx")[0].arg1, 0);
  // Once logged in, the session asks the library to reconnect after all.
  std::vector<KxNetTestCall> on = Calls("KxNetSetAutoReconect", login);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].arg1, 1);
  KxNetTestDropLink(login, 2);
  ASSERT_TRUE(WaitFor(page, 0, 2).isObject());
  KxNetTestRestoreLink(login);
  ASSERT_TRUE(WaitFor(page, 0, 101, 2).isObject());
  // The 101 after the restore makes the session ask again, so a second call joins the one checked
  // above.
  EXPECT_EQ(Calls("KxNetSetAutoReconect", login).size(), 2u);
}

TEST_F(Login, StatusCodesTable) {
  AddDevice(1, 4);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  CDeviceSession* s = Session(id);
  // `event` says whether the page hears of the code, `drops` whether the login ends. Three
  // patterns occur: 125 does both, 350 only fires an event, and 102 does neither. No row ends a
  // login without telling the page.
  struct Case {
    int code;
    bool event;
    bool drops;
  } cases[] = {{125, true, true}, {350, true, false}, {102, false, false}, {113, false, false}, {2, true, true},
               {103, true, true}, {112, true, true},  {126, true, true},   {150, true, true},   {0, false, false}};
  for (const Case& c : cases) {
    // Back to logged in with information before each code.
    ConnectionStatusCallback(101, s);
    // If the 101 did not restore the login, a row after a dropping one would find the session
    // logged out already and prove nothing.
    ASSERT_TRUE(s->LoggedIn());
    page.Pump();
    size_t before = EventsOf(page, 0, c.code).size();
    ConnectionStatusCallback(c.code, s);
    // The short wait also gives an unwanted event time to turn up, which matters for the rows that
    // expect none.
    page.Pump(std::chrono::milliseconds(5));
    EXPECT_EQ(EventsOf(page, 0, c.code).size(), before + (c.event ? 1 : 0)) << c.code;
    EXPECT_EQ(s->LoggedIn(), !c.drops) << c.code;
    EXPECT_EQ(s->DeviceInfoCopy() == DeviceInfo{}, c.drops) << c.code;
  }
  for (const FiredEvent& e : page.Events()) {
    Json::Value v = Parse(e.text);
    if (v["MainType"] == 0 && v["SubType"] != 101) { EXPECT_FALSE(v.isMember("Data")) << e.text; }
  }
}

TEST_F(Login, FollowUpCommandsByKindAndCapability) {
  // The device kind and bit 0x40 of the information byte at 230 choose the commands independently.
  // Kinds 3 and 6 ask for 611 then 610, kind 4 for 610 alone, and the bit adds 612 and 613 after
  // them: kind 4 with 0x40 gives 610, 612, 613.
  struct Case {
    int kind;
    int flags230;
    std::vector<int> subs;
  } cases[] = {{3, 0, {611, 610}}, {6, 0, {611, 610}},    {4, 0, {610}},
               {2, 0, {}},         {5, 0x40, {612, 613}}, {4, 0x40, {610, 612, 613}}};
  int n = 1;
  for (const Case& c : cases) {
    // Each row starts from a reset library, so the device is added after this line; `n` also gives
    // each row a device of its own.
    KxNetTestReset();
    Json::Value extra;
    Json::Value field;
    field["at"] = 230;
    field["u8"] = c.flags230;
    extra["deviceInfoFields"].append(field);
    AddDevice(n, c.kind, extra);
    PageHarness page;
    int id = DeviceIdOf(page.Send(LoginCommand(n)));
    ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
    std::vector<int> subs;
    // The calls are read as soon as the 101 event is in, so the test relies on the session sending
    // them before it posts that event. Comparing the whole list checks their order as well.
    for (const KxNetTestCall& call : Calls("KxNetSimpleCmd", LoginHandle(id))) {
      EXPECT_EQ(call.arg1, 890);
      subs.push_back(static_cast<int>(call.arg2));
    }
    EXPECT_EQ(subs, c.subs) << "kind " << c.kind;
    ++n;
  }
}

// A failed KxNetGetDevInfo does not hold the login back: the event comes with ChannelNum 0 instead
// of the device's information. The 610 that kind 4 would otherwise send is left out.
TEST_F(Login, DeviceInformationFailureStillSendsTheLoginEvent) {
  AddDevice(1, 4);
  KxNetTestInjectResult("KxNetGetDevInfo", 0);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  Json::Value login = WaitFor(page, 0, 101);
  EXPECT_EQ(login["Data"]["LoginRsp"]["ChannelNum"], 0);
  EXPECT_TRUE(Calls("KxNetSimpleCmd", LoginHandle(id)).empty());
}

// A start that returns handle 0 still leaves the session in the map under the DeviceID the page
// received, where it stays until the page releases it with command 46.
TEST_F(Login, StartFailureKeepsTheSession) {
  KxNetTestInjectResult("KxNetConnectionStartEx", 0);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_NE(Session(id), nullptr);
  EXPECT_EQ(LoginHandle(id), 0);
  EXPECT_EQ(page.Send(R"({"MainType":46,"Data":{"ID":)" + Ids(id) + "}}"), "0");
  EXPECT_EQ(Session(id), nullptr);
}

// The answer is the same text that a refused command gets. That the operation did start shows only
// in the added session, the library call and the later 350 event.
TEST_F(Login, SavePasswordStartsOnANewUnnamedSession) {
  AddDevice(1, 4);
  PageHarness page;
  size_t before = GetDeviceSessionMap()->Count();
  EXPECT_EQ(page.Send(R"({"MainType":112,"Data":{"IP":")" + DeviceAddress(1) +
                      R"(","Port":7100,"UserName":"admin","Password":"new-secret"}})"),
            "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_TRUE(WaitFor(page, 0, 350).isObject());
  EXPECT_EQ(GetDeviceSessionMap()->Count(), before + 1);
  EXPECT_EQ(Calls("KxNetStartSavePasword").size(), 1u);
}

TEST_F(Login, P2pReconnectUnderANewId) {
  Json::Value p2p;
  p2p["p2pId"] = "KXA77";  // the device also answers to this P2P device ID
  // The first word is 64, which is bit 6. StartLoginAlarmSubscriptions tests that bit before it
  // starts the alarm report subscription, and the checks at the end of the test need that
  // subscription.
  p2p["deviceInfo"]["ControlBitArray"] = Parse("[64,0,0,0,0,0,0,0]");
  AddDevice(1, 4, p2p);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  KxHandle old = LoginHandle(id);
  // These commands must be refused without touching the connection: no "p2pidType", a null
  // "p2pid", an unknown session. Code 1 stands for bad data and code 2 for a session that is not
  // there.
  EXPECT_EQ(page.Send(R"({"MainType":150,"Data":{"ID":)" + Ids(id) + R"(,"p2pid":"KXA77"}})"), "{\"Code\":1}\n");
  EXPECT_EQ(page.Send(R"({"MainType":150,"Data":{"ID":)" + Ids(id) + R"(,"p2pid":null,"p2pidType":5}})"),
            "{\"Code\":1}\n");
  EXPECT_EQ(page.Send(R"({"MainType":150,"Data":{"ID":999999,"p2pid":"KXA77","p2pidType":5}})"), "{\"Code\":2}\n");
  // "ID" true is no DeviceID 1.
  EXPECT_EQ(page.Send(R"({"MainType":150,"Data":{"ID":true,"p2pid":"KXA77","p2pidType":5}})"), "{\"Code\":1}\n");
  EXPECT_EQ(page.Send(R"({"MainType":150,"Data":{"ID":)" + Ids(id) + R"(,"p2pid":"KXA77","p2pidType":5}})"),
            "{\"Code\":0}\n");
  EXPECT_EQ(Calls("KxNetConnectionStop", old).size(), 1u);
  ASSERT_TRUE(WaitFor(page, 0, 101, 2).isObject());
  std::vector<KxNetTestCall> starts = Calls("KxNetConnectionStartEx");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].data, "KXA77:7100 admin");  // same port and credentials
  CDeviceSession* s = Session(id);
  EXPECT_EQ(s->Address(), DeviceAddress(1));  // "IP" stays the old text
  EXPECT_EQ(s->LastConnectionParam().P2pType, 5u);
  EXPECT_NE(LoginHandle(id), old);
  EXPECT_TRUE(s->LoggedIn());
  // Alarm reports follow the session onto the new connection.
  EXPECT_EQ(Calls("KxNetStopAlarmRequestInfo").size(), 1u);
  // One start for the login and one for the reconnect; the single stop belongs to the old
  // connection.
  EXPECT_EQ(Calls("KxNetStartAlarmRequestInfo").size(), 2u);
  // AlarmReportCallback drops reports until this is on, so the pushed report would otherwise never
  // become an event.
  s->SetAlarmReport(true);
  ASSERT_EQ(KxNetTestPushAlarmReport(LoginHandle(id), R"({"after":1})", 2), 1);
  EXPECT_EQ(WaitFor(page, 16, 0)["Data"]["after"], 1);
}

TEST(P2pSelect, ConnectionTable) {
  // The long IDs have exactly 20 characters, so the short-only prefixes KXA and KXD no longer
  // match and the fallback applies: type 4 for clientIndex 0, type 2 for 3. KXC and KXE have no
  // such limit and keep 13 and 15. An idType of -1 names no type, while 6 names one that the table
  // does not hold, so that row connects directly.
  struct Case {
    const char* id;
    int clientIndex, idType;
    unsigned type;
    bool server, zeroPort;
  } cases[] = {
      {"192.168.1.10", 0, 1, 0, false, false},
      {"fe80::1", 0, 1, 0, false, false},
      {"KXA12345", 0, 6, 0, false, false},
      {"KXA12345", 0, -1, 5, false, false},
      {"KXA12345678901234567", 0, -1, 4, false, false},
      {"KXA12345678901234567", 3, -1, 2, false, false},
      {"Kp1234", 3, -1, 1, true, true},
      {"KR1234", 3, -1, 3, false, true},
      {"kxb1", 3, -1, 7, false, false},
      {"KXC12345678901234567", 3, -1, 13, false, false},
      {"KXD1", 3, -1, 18, false, false},
      {"KXD12345678901234567", 3, -1, 2, false, false},
      {"KXE12345678901234567", 3, -1, 15, false, false},
      {"ZZZ1", 165, 1, 1, true, true},
      {"ZZZ1", 165, 3, 3, false, true},
      {"ZZZ1", 0, 10, 10, true, false},
      {"ZZZ1", 0, 13, 13, false, false},
      {"ZZZ1", 7, 13, 2, false, false},
  };
  for (const Case& c : cases) {
    P2pChoice choice = SelectP2pForConnection(c.id, c.clientIndex, c.idType);
    EXPECT_EQ(choice.type, c.type) << c.id << " " << c.clientIndex << " " << c.idType;
    EXPECT_EQ(choice.server != nullptr, c.server) << c.id;
    EXPECT_EQ(choice.zeroPort, c.zeroPort) << c.id;
  }
}

// KXC and KXE are skipped for this operation, so they fall back by clientIndex: KXC1 with 0 gives
// 4, KXE1 with 5 gives 2. KXB1 and kp1 keep their own types, and the address is direct.
TEST(P2pSelect, SavePasswordTable) {
  EXPECT_EQ(SelectP2pForSavePassword("KXC1", 0).type, 4u);  // not tested here
  EXPECT_EQ(SelectP2pForSavePassword("KXE1", 5).type, 2u);
  EXPECT_EQ(SelectP2pForSavePassword("KXB1", 5).type, 7u);
  EXPECT_EQ(SelectP2pForSavePassword("kp1", 5).type, 1u);
  EXPECT_EQ(SelectP2pForSavePassword("10.0.0.1", 5).type, 0u);
}

}  // namespace
}  // namespace sessiontest
