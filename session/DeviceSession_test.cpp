// Sessions through the page: DeviceIDs, fan-out to subscribers only, logout,
// alarm reports and the alarm-parameter subscriptions.
#include "session/DeviceSession.h"

#include <gtest/gtest.h>

#include "common/PasswordCrypt.h"
#include "session/SessionTestUtil.h"

namespace sessiontest {
namespace {

using Sessions = SessionTest;

// Builds the extra device information for AddDevice: "ControlBitArray" gets eight words, the given
// bits in the first and zero in the rest. 1u << 6 gives [64,0,0,0,0,0,0,0].
Json::Value InfoWithBits(unsigned bits) {
  Json::Value extra(Json::objectValue);
  Json::Value words(Json::arrayValue);
  words.append(bits);
  for (int i = 1; i < 8; ++i) words.append(0);
  extra["deviceInfo"]["ControlBitArray"] = words;
  return extra;
}

TEST_F(Sessions, EveryLoginGetsItsOwnSessionAndDeviceId) {
  AddDevice(1, 4);
  PageHarness page;
  int first = DeviceIdOf(page.Send(LoginCommand(1)));
  int second = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_GT(first, 0);
  // Compared with the first ID and not with a fixed number: the counter belongs to the process and
  // never reuses an ID, so logins of earlier tests have moved it on.
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(*page.Send(LoginCommand(1)), R"({"Code":1,"Data":{"DeviceID":)" + std::to_string(second + 1) + "}}\n");
  // Three logins were sent from this page, so three login events are awaited before the sessions
  // are compared.
  Json::Value login = WaitFor(page, 0, 101, 3);
  ASSERT_TRUE(login.isObject());
  EXPECT_EQ(login["Data"]["EncodePWD"].asString(), ProtectPassword(DevicePassword(1)));
  EXPECT_EQ(login["Data"]["LoginRsp"]["ChannelNum"].asInt(), 4);
  // The same page logging in to the same device still gets separate objects and separate
  // connections; sessions are not shared by address.
  EXPECT_NE(Session(first), Session(second));
  EXPECT_NE(LoginHandle(first), LoginHandle(second));
  EXPECT_EQ(Session(0), nullptr);
  // The plain password never travels in an event.
  for (const FiredEvent& e : page.Events()) EXPECT_EQ(e.text.find(DevicePassword(1)), std::string::npos);
}

TEST_F(Sessions, EventsReachOnlyTheirSubscriberInOrder) {
  AddDevice(1, 4);
  PageHarness a, b;
  int idA = DeviceIdOf(a.Send(LoginCommand(1)));
  int idB = DeviceIdOf(b.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(a, 0, 101).isObject());
  ASSERT_TRUE(WaitFor(b, 0, 101).isObject());
  // Taken after both logins have been reported, as the mark against which page b must gain
  // nothing.
  size_t bBefore = b.Events().size();
  const int kCount = 30;
  // The message code becomes the SubType of a MainType 3 event, so the pushes should arrive as 700
  // to 729.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(KxNetTestPushMessage(LoginHandle(idA), 700 + i, nullptr, 0), 1);
  // Waiting for the last code, 729, is enough: if order is kept, the other 29 are there already,
  // and the loops below check just that.
  ASSERT_TRUE(WaitFor(a, 3, 700 + kCount - 1).isObject());
  std::vector<int> order;
  for (const FiredEvent& e : a.Events()) {
    Json::Value v = Parse(e.text);
    if (v["MainType"] == 3 && v["SubType"].asInt() >= 700) order.push_back(v["SubType"].asInt());
  }
  ASSERT_EQ(order.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(order[i], 700 + i);
  // That an event does not come cannot be waited for, so page b is pumped for a short while to let
  // a misdirected one show up.
  b.Pump(std::chrono::milliseconds(30));
  EXPECT_EQ(b.Events().size(), bBefore);
  EXPECT_NE(idA, idB);
}

TEST_F(Sessions, LogoutOfLastSubscriberEndsSessionAndItsSubscriptions) {
  // Bit 6 asks for the alarm-report subscription and bit 11 for the alarm-parameter one, so the
  // login starts both, once each.
  AddDevice(1, 4, InfoWithBits((1u << 6) | (1u << 11)));
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  // Kept in a local because the session can no longer be looked up after the logout, while the
  // late push below still needs the handle.
  KxHandle login = LoginHandle(id);
  EXPECT_EQ(Calls("KxNetStartAlarmRequestInfo").size(), 1u);
  EXPECT_EQ(Calls("KxNetStartAlarmParamInfo").size(), 1u);
  // A page subscription too: the session ends it with itself.
  Json::Value sub = Parse(*page.Send(R"({"MainType":136,"SubType":142,"Data":{"ID":)" + std::to_string(id) + "}}"));
  ASSERT_NE(sub["KxAlarmParamHandle"].asUInt(), 0u);
  // A new session has its alarm switch off and would drop the report pushed next. The command
  // answers "-1" although it takes effect, as the arriving alarm shows.
  EXPECT_EQ(page.Send(R"({"MainType":151,"Data":{"ID":)" + std::to_string(id) + R"(,"Switch":true}})"), "-1");
  ASSERT_EQ(KxNetTestPushAlarmReport(login, R"({"Alarm":"motion","Chn":2})", 7), 1);
  Json::Value alarm = WaitFor(page, 16, 0);
  // The 7 given beside the JSON is the report type, which is added to the device's object as
  // "ReportType". Members are written in sorted order, with a line feed at the end.
  EXPECT_EQ(JsonWrite(alarm["Data"]), "{\"Alarm\":\"motion\",\"Chn\":2,\"ReportType\":7}\n");
  for (const FiredEvent& e : page.Events())  // alarm reports fire as SendImgDataToWeb
    if (e.text.find("ReportType") != std::string::npos) { EXPECT_EQ(e.id, 2); }

  EXPECT_EQ(page.Send(R"({"MainType":46,"Data":{"ID":)" + std::to_string(id) + "}}"), "0");
  EXPECT_EQ(Session(id), nullptr);
  // Four handles have to be gone: the connection, the login's two alarm subscriptions and the one
  // the page started.
  EXPECT_EQ(KxNetTestOpenHandles(), 0);
  page.Pump();  // what was posted before the logout
  // Counted only after the pump, so that events queued before the logout are not taken for late
  // ones.
  size_t before = page.Events().size();
  EXPECT_EQ(KxNetTestPushAlarmReport(login, R"({"Alarm":"late"})", 1), 0);
  page.Pump(std::chrono::milliseconds(30));
  EXPECT_EQ(page.Events().size(), before);
}

// The answer tells only whether an "ID" was given: missing or null gives "-1", while a number or
// text that names no session still gives "0".
TEST_F(Sessions, LogoutAnswers) {
  PageHarness page;
  EXPECT_EQ(page.Send(R"({"MainType":46,"Data":{}})"), "-1");
  EXPECT_EQ(page.Send(R"({"MainType":46,"Data":{"ID":null}})"), "-1");
  EXPECT_EQ(page.Send(R"({"MainType":46})"), "-1");
  EXPECT_EQ(page.Send(R"({"MainType":46,"Data":{"ID":987654}})"), "0");
  EXPECT_EQ(page.Send(R"({"MainType":46,"Data":{"ID":"x"}})"), "0");
}

// A control that never subscribed can still release the session by its ID. That ends the login's
// alarm subscriptions, but the session itself lives on because its owner is still subscribed.
TEST_F(Sessions, ReleaseByAnotherControlStopsAlarmsButKeepsSession) {
  AddDevice(1, 4, InfoWithBits(1u << 6));
  PageHarness owner, other;
  int id = DeviceIdOf(owner.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(owner, 0, 101).isObject());
  // The connection and the alarm-report subscription that bit 6 asked for.
  ASSERT_EQ(KxNetTestOpenHandles(), 2);
  EXPECT_EQ(other.Send(R"({"MainType":46,"Data":{"ID":)" + std::to_string(id) + "}}"), "0");
  ASSERT_NE(Session(id), nullptr);
  EXPECT_EQ(KxNetTestOpenHandles(), 1);  // the connection alone
  // A new login event on that session does not start the subscription again.
  KxNetTestDropLink(LoginHandle(id), 2);
  // Restoring the link brings a second status 101 on the same session. The subscription's handle
  // field keeps its value after the stop, which is what holds back a second start.
  KxNetTestRestoreLink(LoginHandle(id));
  ASSERT_TRUE(WaitFor(owner, 0, 101, 2).isObject());
  EXPECT_EQ(Calls("KxNetStartAlarmRequestInfo").size(), 1u);
}

TEST_F(Sessions, LoginSubscriptionsFollowCapabilityBits) {
  // Each row gives a bit pattern and the starts expected from it: bit 6 starts the report
  // subscription, bit 7 or 11 the parameter one, and both bits 6 and 11 start one of each. 0x737
  // sets bits 0, 1, 2, 4, 5, 8, 9 and 10, the neighbours of the three that count, and must start
  // nothing.
  struct Case {
    unsigned bits;
    size_t reports, params;
  } cases[] = {{(1u << 6) | (1u << 11), 1, 1}, {1u << 7, 0, 1}, {1u << 11, 0, 1}, {1u << 6, 1, 0}, {0x737, 0, 0}};
  int n = 1;
  for (const Case& c : cases) {
    // Clears the recorded calls, so that the counts below belong to this case's login alone. The
    // previous page is destroyed by now, and its session ended with it.
    KxNetTestReset();
    AddDevice(n, 4, InfoWithBits(c.bits));
    PageHarness page;
    DeviceIdOf(page.Send(LoginCommand(n)));
    ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
    EXPECT_EQ(Calls("KxNetStartAlarmRequestInfo").size(), c.reports) << c.bits;
    EXPECT_EQ(Calls("KxNetStartAlarmParamInfo").size(), c.params) << c.bits;
    ++n;
  }
}

TEST_F(Sessions, AlarmReportsOnlyWhileSwitchedOn) {
  AddDevice(1, 4, InfoWithBits(1u << 6));
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  // The plain pointer may be kept here because nothing releases the session before the test ends.
  CDeviceSession* s = Session(id);
  std::string ids = std::to_string(id);
  // Reports reach the session as the library's callback delivers them: the
  // switch counts at that moment, not when the device sent them.
  auto report = [&](const std::string& json, std::uint8_t type) {
    AlarmReportCallback(json.c_str(), static_cast<int>(json.size()), &type, s);
  };
  // The switch is off on a new session, so this report must be dropped.
  report(R"({"n":1})", 1);
  page.Pump(std::chrono::milliseconds(30));
  EXPECT_TRUE(EventsOf(page, 16, 0).empty());
  page.Send(R"({"MainType":151,"Data":{"ID":)" + ids + R"(,"Switch":true}})");
  report("not json", 1);  // dropped
  report("[1,2]", 1);     // not an object: dropped
  report(R"({"n":2})", 3);
  ASSERT_TRUE(WaitFor(page, 16, 0).isObject());
  page.Send(R"({"MainType":151,"Data":{"ID":)" + ids + "}}");  // "Switch" missing reads false
  report(R"({"n":3})", 1);
  page.Pump(std::chrono::milliseconds(30));
  std::vector<Json::Value> alarms = EventsOf(page, 16, 0);
  // Of the five reports only n = 2 both parsed as an object and arrived while the switch was on.
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0]["Data"]["n"], 2);
  EXPECT_EQ(alarms[0]["Data"]["ReportType"], 3);
}

TEST_F(Sessions, AlarmParamSubscriptionsOfThePage) {
  AddDevice(1, 4, InfoWithBits(1u << 7));
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  std::string ids = std::to_string(id);
  KxHandle login = LoginHandle(id);
  // The login's own subscription, started because of bit 7. It serves below as a handle the
  // session knows but did not start for the page.
  KxHandle loginSub = Session(id)->LoginAlarmParamHandle();
  ASSERT_NE(loginSub, 0);

  std::string started = *page.Send(R"({"MainType":136,"SubType":142,"Data":{"ID":)" + ids + "}}");
  KxHandle mine = static_cast<KxHandle>(Parse(started)["KxAlarmParamHandle"].asUInt());
  ASSERT_NE(mine, 0);
  EXPECT_EQ(started, R"({"Code":0,"KxAlarmParamHandle":)" + std::to_string(mine) + "}\n");
  // Link state 1 of the page's subscription, and data on both subscriptions.
  EXPECT_EQ(JsonWrite(WaitFor(page, 21, 0)["Data"]), "{\"ConStatus\":true}\n");
  // One push reaches both subscriptions, and the MainType tells them apart: 20 with SubType 143
  // for the page's, 18 for the login's.
  ASSERT_EQ(KxNetTestPushAlarmParam(login, R"({"cfg":5})"), 1);
  EXPECT_EQ(WaitFor(page, 20, 143)["Data"]["cfg"], 5);
  EXPECT_EQ(WaitFor(page, 18, 0)["Data"]["cfg"], 5);

  // 143 with the handle sends the inner "Data" on it; without, the whole
  // "Data" on the login's subscription; an unknown handle sends nothing.
  EXPECT_EQ(page.Send(R"({"MainType":136,"SubType":143,"Data":{"ID":)" + ids + R"(,"KxAlarmParamHandle":)" +
                      std::to_string(mine) + R"(,"Data":{"set":1}}})"),
            "{\"Code\":0}\n");
  page.Send(R"({"MainType":136,"SubType":143,"Data":{"ID":)" + ids + R"(,"x":2}})");
  page.Send(R"({"MainType":136,"SubType":143,"Data":{"ID":)" + ids + R"(,"KxAlarmParamHandle":99999,"Data":{}}})");
  std::vector<KxNetTestCall> sent = Calls("KxNetSendAlarmParamJson");
  // Three commands but two sends: handle 99999 is not one of this session's, so nothing goes out
  // for it.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].handle, mine);
  EXPECT_EQ(sent[0].data, "{\"set\":1}\n");
  EXPECT_EQ(sent[1].handle, loginSub);
  // Without a handle the whole "Data" is sent, its "ID" included; for session 7 that is
  // {"ID":7,"x":2}.
  EXPECT_EQ(sent[1].data, "{\"ID\":" + ids + ",\"x\":2}\n");

  // 144 stops only a handle this session started for the page.
  int open = KxNetTestOpenHandles();
  // The login's handle is not in the set of page subscriptions, so the stop is refused and the
  // count of open handles stays as it was.
  page.Send(R"({"MainType":136,"SubType":144,"Data":{"ID":)" + ids + R"(,"KxAlarmParamHandle":)" +
            std::to_string(loginSub) + "}}");
  EXPECT_EQ(KxNetTestOpenHandles(), open);
  EXPECT_EQ(page.Send(R"({"MainType":136,"SubType":144,"Data":{"ID":)" + ids + R"(,"KxAlarmParamHandle":)" +
                      std::to_string(mine) + "}}"),
            "{\"Code\":0}\n");
  // Only the page's subscription is closed; the connection and the login's subscription remain,
  // two of the three handles.
  EXPECT_EQ(KxNetTestOpenHandles(), open - 1);
  // No session: nothing happens.
  EXPECT_EQ(page.Send(R"({"MainType":136,"SubType":142,"Data":{"ID":424242}})"), "{\"Code\":0}\n");
  EXPECT_EQ(page.Send(R"({"MainType":136,"SubType":142,"Data":[]})"), "{\"Code\":0}\n");
}

TEST_F(Sessions, LinkStatesOfTheLoginAlarmParamSubscription) {
  AddDevice(1, 4, InfoWithBits(1u << 7));
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  EXPECT_EQ(JsonWrite(WaitFor(page, 17, 0)["Data"]), "{\"ConStatus\":true}\n");
  KxNetTestDropLink(LoginHandle(id), 2);
  // Searched by its text, because an event with the same MainType 17 and SubType 0 but "ConStatus"
  // true has already arrived.
  ASSERT_TRUE(page.WaitEventContaining("{\"ConStatus\":false}"));
  // Other states carry null.
  AlarmParamLinkCallback(3, Session(id));
  ASSERT_TRUE(page.WaitEventContaining("{\"Data\":null,\"MainType\":17,\"SubType\":0}"));
}

TEST_F(Sessions, EventShapesByMainType) {
  AddDevice(1, 4);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  CDeviceSession* s = Session(id);
  Json::Value data(Json::objectValue);
  data["k"] = 1;
  struct Case {
    // The same data is posted for each row. MainTypes 0, 1, 8 and 15 leave it out of the text,
    // while 3, 5 and 21 carry it as "Data".
    int main, sub;
    const char* text;
  } cases[] = {
      {0, 2, R"({"MainType":0,"SubType":2})"},
      {1, 9, R"({"MainType":1,"SubType":9})"},
      {3, 9, R"({"Data":{"k":1},"MainType":3,"SubType":9})"},
      {5, 34, R"({"Data":{"k":1},"MainType":5,"SubType":34})"},
      {8, 9, R"({"MainType":8,"SubType":9})"},
      {15, 9, R"({"MainType":15,"SubType":9})"},
      {21, 9, R"({"Data":{"k":1},"MainType":21,"SubType":9})"},
  };
  for (const Case& c : cases) {
    size_t before = page.Events().size();
    // SubType goes before MainType. Both are int, so swapping them would compile without a word.
    s->PostEvent(c.sub, c.main, data, 0);
    ASSERT_TRUE(page.WaitEvent([&](const FiredEvent&) { return page.Events().size() > before; }));
    EXPECT_EQ(page.Events().back().text, std::string(c.text) + "\n");
    // Data already written makes the very same text.
    s->PostEventData(c.sub, c.main, R"({"k":1})");
    // One more than before, since the first post has already added its event.
    ASSERT_TRUE(page.WaitEvent([&](const FiredEvent&) { return page.Events().size() > before + 1; }));
    EXPECT_EQ(page.Events().back().text, std::string(c.text) + "\n") << "written data";
  }
}

TEST_F(Sessions, CurrentDeviceFollowsLoginsAndIsGoneAfterRelease) {
  AddDevice(1, 4);
  AddDevice(2, 4);
  PageHarness page;
  EXPECT_EQ(page.Ctrl()->m_CurrentDevice.Lease(), nullptr);
  int first = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  EXPECT_EQ(page.Ctrl()->m_CurrentDevice.Lease().get(), Session(first));
  int second = DeviceIdOf(page.Send(LoginCommand(2)));
  ASSERT_TRUE(WaitFor(page, 0, 101, 2).isObject());
  // The lease shares ownership, so the object outlives its removal from the registry by the logout
  // below.
  std::shared_ptr<CDeviceSession> held = page.Ctrl()->m_CurrentDevice.Lease();
  EXPECT_EQ(held.get(), Session(second));
  // A request in flight keeps its session object; a new one finds none.
  page.Send(R"({"MainType":46,"Data":{"ID":)" + std::to_string(second) + "}}");
  // The current device does not fall back to the first session, although that one is still logged
  // in.
  EXPECT_EQ(page.Ctrl()->m_CurrentDevice.Lease(), nullptr);
  // The object is still valid, but its connection is stopped: the handle reads 0 while the
  // DeviceID stays.
  EXPECT_EQ(held->Login(), 0);
  EXPECT_EQ(held->DeviceId(), second);
  held->PostEvent(34, 5, Json::Value("late"));  // no subscriber: goes nowhere
  held.reset();
  EXPECT_NE(Session(first), nullptr);
}

TEST_F(Sessions, TeardownReleasesTheNamedSessionAndDestructionAllOthers) {
  AddDevice(1, 4);
  AddDevice(2, 4);
  // On the heap so that the test can destroy the page midway and then look at what is left.
  auto page = std::make_unique<PageHarness>();
  int first = DeviceIdOf(page->Send(LoginCommand(1)));
  int second = DeviceIdOf(page->Send(LoginCommand(2)));
  ASSERT_TRUE(WaitFor(*page, 0, 101, 2).isObject());
  // This command releases only the session it names; the page's other session must survive it.
  EXPECT_EQ(page->Send(R"({"MainType":4,"Data":{"ID":)" + std::to_string(first) + "}}"), "0");
  EXPECT_EQ(Session(first), nullptr);
  ASSERT_NE(Session(second), nullptr);
  page.reset();  // the browser lets the control go
  EXPECT_EQ(Session(second), nullptr);
  EXPECT_EQ(KxNetTestOpenHandles(), 0);
}

}  // namespace
}  // namespace sessiontest

namespace sessiontest {
namespace {

// The device's text is read only as far as the length the library gave,
// even without a terminating zero (the sanitizers watch the reads).
TEST_F(Sessions, DeviceJsonIsReadWithinItsLength) {
  AddDevice(1, 4);
  PageHarness page;
  int id = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_TRUE(WaitFor(page, 0, 101).isObject());
  CDeviceSession* s = Session(id);
  // Switched on directly; otherwise the reports below would be dropped for the switch and not for
  // their text.
  s->SetAlarmReport(true);
  const std::string text = R"({"a":1}{"b":2})";
  // Exactly 14 characters, so that a read past the length leaves the buffer; the string itself
  // would have had a zero there.
  std::vector<char> exact(text.begin(), text.end());  // no zero after it
  // Length 7 ends right after {"a":1}, so the second object must not be seen.
  AlarmParamCallback(exact.data(), 7, s);
  EXPECT_EQ(JsonWrite(WaitFor(page, 18, 0)["Data"]), "{\"a\":1}\n");
  std::uint8_t type = 4;
  AlarmReportCallback(exact.data(), static_cast<int>(exact.size()), &type, s);
  // Given all 14 characters, the parser takes the first object and ignores the second.
  // "ReportType" comes first because capitals sort before small letters.
  EXPECT_EQ(JsonWrite(WaitFor(page, 16, 0)["Data"]), "{\"ReportType\":4,\"a\":1}\n");
  AlarmParamInfoCallback(exact.data(), 0, s);  // nothing delivered: dropped
  AlarmParamInfoCallback(nullptr, 5, s);
  AlarmReportCallback(exact.data(), 3, nullptr, s);  // "{"a" does not parse
  page.Pump(std::chrono::milliseconds(10));
  EXPECT_TRUE(EventsOf(page, 20, 143).empty());
  EXPECT_EQ(EventsOf(page, 16, 0).size(), 1u);
}

}  // namespace
}  // namespace sessiontest
