// The device utility commands through the page: simple commands, the
// password check, the DDNS lists and the asynchronous JSON query.
#include <gtest/gtest.h>

#include <set>

#include "control/AsyncQueryRoutes.h"
#include "control/DdnsTables.h"
#include "session/SessionTestUtil.h"
#include "testing/Eventually.h"

namespace sessiontest {
namespace {

const char* const kQueryStart = "KxNetAsyncStartQueryParamJson";
const char* const kQueryStop = "KxNetAsyncStopQueryParamJson";

class DeviceUtility : public SessionTest {
 protected:
  // Here n is both the device number and the count of 0/101 events to wait for, so a page has to
  // log its devices in from 1 upwards: the call for device 2 returns once two such events have
  // arrived in all.
  int LoginDevice(PageHarness& page, int n = 1) {
    AddDevice(n, 4);
    int id = DeviceIdOf(page.Send(LoginCommand(n)));
    EXPECT_TRUE(
        page.WaitEvent([&](const FiredEvent&) { return EventsOf(page, 0, 101).size() >= static_cast<size_t>(n); })
            .has_value());
    return id;
  }
  // The data is spliced in unquoted, so a test can pass any JSON as "Data", such as an array or a
  // bare string, to reach the paths for commands that name no device.
  static std::string Cmd(int mainType, int subType, const std::string& data) {
    return R"({"MainType":)" + std::to_string(mainType) + R"(,"SubType":)" + std::to_string(subType) + R"(,"Data":)" +
           data + "}";
  }
  static std::string Query(int id, const std::string& param) {
    return Cmd(138, 0, R"({"ID":)" + std::to_string(id) + R"(,"param":)" + param + "}");
  }
  // Waits for at least n held answers, then reads the count again and asks for exactly n, so one
  // query too many fails as well as one too few.
  static bool WaitHeld(int n) {
    Eventually([&] { return KxNetTestHeldCount(kQueryStart) >= n; });
    return KxNetTestHeldCount(kQueryStart) == n;
  }
};

TEST_F(DeviceUtility, SimpleCommandsGoToTheNamedDevice) {
  PageHarness page;
  int id = LoginDevice(page);
  KxHandle login = LoginHandle(id);
  size_t before = Calls("KxNetSimpleCmd").size();  // the login's own follow-up commands
  const std::string ids = R"("ID":)" + std::to_string(id);
  EXPECT_EQ(page.Send(Cmd(105, 0, "{" + ids + R"(,"type":1})")), "-1");
  page.Send(Cmd(105, 0, "{" + ids + R"(,"type":2})"));
  // Type 3 has no preset, yet the command still goes out with both numbers 0.
  page.Send(Cmd(105, 0, "{" + ids + R"(,"type":3})"));
  EXPECT_EQ(page.Send(Cmd(125, 0, "{" + ids + R"(,"CmdMainType":77,"CmdSubType":5})")), "-1");
  // Fields left out read as 0, which gives the last of the five expected pairs.
  page.Send(Cmd(125, 0, "{" + ids + "}"));
  // No device: nothing is sent, the page still gets "-1".
  EXPECT_EQ(page.Send(Cmd(105, 0, R"({"type":1})")), "-1");
  EXPECT_EQ(page.Send(Cmd(125, 0, R"({"ID":999,"CmdMainType":1})")), "-1");
  EXPECT_EQ(page.Send(Cmd(125, 0, R"("text")")), "-1");
  std::vector<KxNetTestCall> calls = Calls("KxNetSimpleCmd");
  // Eight commands were sent by the page but three named no logged-in device, so five calls are
  // added to those made at login.
  ASSERT_EQ(calls.size(), before + 5);
  const std::pair<int64_t, int64_t> expected[] = {{890, 610}, {320, 0}, {0, 0}, {77, 5}, {0, 0}};
  for (size_t i = 0; i < 5; ++i) {
    const KxNetTestCall& c = calls[before + i];
    EXPECT_EQ(c.handle, login);
    EXPECT_EQ(std::make_pair(c.arg1, c.arg2), expected[i]) << i;
    EXPECT_TRUE(c.data.empty());
  }
}

// The device is looked up before the text is compared, so even the right password gets Code 3
// without a known ID. The case with a trailing NUL differs from the password by length alone:
// SameSecret pads the shorter text with zeros, so the extra byte adds no difference and only the
// size check, 5 against 4, refuses it. A number or a missing strMsg is compared as an empty text.
TEST_F(DeviceUtility, PasswordCheckComparesExactly) {
  PageHarness page;
  int id = LoginDevice(page);
  const std::string ids = R"({"ID":)" + std::to_string(id);
  struct Case {
    std::string data;
    std::string answer;
  } cases[] = {
      {ids + R"(,"strMsg":"pw-1"})", "{\"Code\":0,\"retData\":1}\n"},
      {ids + R"(,"strMsg":"PW-1"})", "{\"Code\":0,\"retData\":0}\n"},
      {ids + R"(,"strMsg":"pw-1 "})", "{\"Code\":0,\"retData\":0}\n"},
      {ids + R"(,"strMsg":"pw-"})", "{\"Code\":0,\"retData\":0}\n"},
      {ids + R"(,"strMsg":"pw-1\u0000"})", "{\"Code\":0,\"retData\":0}\n"},
      {ids + "}", "{\"Code\":0,\"retData\":0}\n"},
      {ids + R"(,"strMsg":1})", "{\"Code\":0,\"retData\":0}\n"},
      {R"({"strMsg":"pw-1"})", "{\"Code\":3}\n"},
      {R"({"ID":77,"strMsg":"pw-1"})", "{\"Code\":3}\n"},
      {"[1]", "{\"Code\":3}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(page.Send(Cmd(127, 0, c.data)), c.answer) << c.data;
}

TEST_F(DeviceUtility, DdnsLists) {
  PageHarness page;
  // Sub type 129 picks one of two lists by index, and 130 gives the domain list.
  auto list = [&](int subType, const std::string& data) {
    Json::Value v = Parse(page.Send(Cmd(128, subType, data)).value_or(""));
    return v;
  };
  Json::Value services = list(129, R"({"index":0})");
  EXPECT_EQ(services["Code"], 0);
  ASSERT_EQ(services["retData"].size(), 60u);
  EXPECT_EQ(services["retData"][0], kDdnsServiceNames[0]);
  EXPECT_EQ(list(129, R"({"index":1})")["retData"].size(), 50u);
  EXPECT_EQ(list(129, R"({"index":1})")["retData"][49], kDdnsServiceHosts[49]);
  Json::Value domains = list(130, "{}");
  ASSERT_EQ(domains["retData"].size(), 5u);
  EXPECT_EQ(domains["retData"][4], kDdnsHostDomains[4]);
  // An index that picks no list still answers Code 0, but without retData.
  EXPECT_EQ(page.Send(Cmd(128, 129, R"({"index":2})")), "{\"Code\":0}\n");
  EXPECT_EQ(page.Send(Cmd(128, 129, R"({"index":"0"})")), "{\"Code\":0}\n");
  // This number is beyond the range of an integer, so isIntegral refuses it before asLargestInt
  // could throw.
  EXPECT_EQ(page.Send(Cmd(128, 129, R"({"index":1e300})")), "{\"Code\":0}\n");
  // A missing or null index is told apart from an unknown one: it gets Code 1.
  EXPECT_EQ(page.Send(Cmd(128, 129, "{}")), "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_EQ(page.Send(Cmd(128, 129, R"({"index":null})")), "{\"Code\":1,\"Data\":\"null\"}\n");
  EXPECT_EQ(page.Send(Cmd(128, 131, "{}")), "{\"Code\":3}\n");
}

TEST(DdnsTables, NamesArePrintableAndUniqueWithinEachList) {
  // The set is new for each table, so a name may occur in two lists but not twice in one. The
  // range test admits printable ASCII only; bytes from 0x80 up fail it whether char is signed or
  // not.
  auto check = [](const auto& table) {
    std::set<std::string> seen;
    for (const char* name : table) {
      ASSERT_NE(name, nullptr);
      std::string text(name);
      EXPECT_FALSE(text.empty());
      for (char ch : text) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << text;
      EXPECT_TRUE(seen.insert(text).second) << text;
    }
  };
  check(kDdnsServiceNames);
  check(kDdnsServiceHosts);
  check(kDdnsHostDomains);
}

TEST_F(DeviceUtility, QueryAnswersOnlyTheAskingControl) {
  PageHarness page, other;
  int id = LoginDevice(page);
  // The second page logs in to the same device, so an answer posted to more than the asking
  // control would show up there.
  other.Send(R"({"MainType":3,"Data":{"IP":")" + DeviceAddress(1) +
             R"(","Port":7100,"UserName":"admin","Password":"pw-1","Lan":0}})");
  EXPECT_EQ(page.Send(Query(id, R"({"Type":"Get","Ch":[1,2]})")), "-1");
  Json::Value answer = WaitFor(page, 19, 0);
  // The device answers with the query itself: the text went out as written.
  EXPECT_EQ(JsonWrite(answer), "{\"Data\":{\"Ch\":[1,2],\"Type\":\"Get\"},\"MainType\":19,\"SubType\":0}\n");
  std::vector<KxNetTestCall> starts = Calls(kQueryStart);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].handle, LoginHandle(id));
  EXPECT_EQ(starts[0].arg1, 429);
  // JsonWrite orders the members and adds a newline, so the library gets "Ch" before "Type"
  // although the page wrote them the other way round.
  EXPECT_EQ(starts[0].data, "{\"Ch\":[1,2],\"Type\":\"Get\"}\n");
  EXPECT_EQ(page.Ctrl()->m_asyncQuery.handle, starts[0].arg2);
  // Gives a stray event time to arrive before its absence is checked.
  other.Pump(std::chrono::milliseconds(20));
  EXPECT_TRUE(EventsOf(other, 19, 0).empty());
}

TEST_F(DeviceUtility, AnswersThatFailOrDoNotParse) {
  PageHarness page;
  int id = LoginDevice(page);
  // The second argument is the flag passed to the callback; with 0 it returns before it parses or
  // posts anything.
  KxNetTestSetAsyncQueryReply("{\"a\":1}", 0, 0);  // the device could not answer
  page.Send(Query(id, "{}"));
  KxNetTestSetAsyncQueryReply("not json", 1, 0);
  page.Send(Query(id, "{}"));
  Json::Value answer = WaitFor(page, 19, 0);
  EXPECT_TRUE(answer.isMember("Data"));
  // Text that does not parse is still an answer: the event goes out with the null value the parser
  // left.
  EXPECT_TRUE(answer["Data"].isNull());
  page.Pump(std::chrono::milliseconds(20));
  EXPECT_EQ(EventsOf(page, 19, 0).size(), 1u);
  // No device: nothing starts and the running query stays.
  KxHandle running = page.Ctrl()->m_asyncQuery.handle;
  // The session is looked up before the old query is stopped, so a command for an unknown device
  // leaves the handle as it was and the start count at 2.
  page.Send(Query(id + 50, "{}"));
  page.Send(Cmd(138, 0, "[]"));
  EXPECT_EQ(page.Ctrl()->m_asyncQuery.handle, running);
  EXPECT_EQ(Calls(kQueryStart).size(), 2u);
  // A refused start leaves no query and no route.
  size_t routes = CAsyncQueryRoutes::OpenCount();
  // Makes the next start return 0. The command has closed the running query's route by then and
  // opened a new one, which it closes again on the refusal: a count of 1 goes to 0, to 1 and back
  // to 0, hence one less than before.
  KxNetTestInjectResult(kQueryStart, 0);
  page.Send(Query(id, "{}"));
  EXPECT_EQ(page.Ctrl()->m_asyncQuery.handle, 0);
  EXPECT_EQ(CAsyncQueryRoutes::OpenCount(), routes - 1);
}

TEST_F(DeviceUtility, ANewQueryStopsThePreviousWithItsOwnLogin) {
  PageHarness page;
  int first = LoginDevice(page, 1);
  int second = LoginDevice(page, 2);
  // Set before the query goes out, so that its answer cannot slip through before the second
  // command arrives.
  KxNetTestHold(kQueryStart);  // answers wait: the first query is still running
  page.Send(Query(first, R"({"q":1})"));
  KxHandle q1 = page.Ctrl()->m_asyncQuery.handle;
  ASSERT_NE(q1, 0);
  ASSERT_TRUE(WaitHeld(1));
  page.Send(Query(second, R"({"q":2})"));  // names another device
  std::vector<KxNetTestCall> stops = Calls(kQueryStop);
  ASSERT_EQ(stops.size(), 1u);
  // The stop has to carry the first device's login although the command named the second;
  // AsyncQuery keeps the login beside the handle for this.
  EXPECT_EQ(stops[0].handle, LoginHandle(first));
  EXPECT_EQ(stops[0].arg1, q1);
  KxNetTestUnhold(kQueryStart);
  Json::Value answer = WaitFor(page, 19, 0);
  EXPECT_EQ(answer["Data"]["q"], 2);  // the first query's answer was dropped with it
  page.Pump(std::chrono::milliseconds(20));
  // One event in all: the first query's route was closed before its answer was let go.
  EXPECT_EQ(EventsOf(page, 19, 0).size(), 1u);
}

TEST_F(DeviceUtility, TeardownStopsTheQueryWhateverIdItNames) {
  PageHarness page;
  int first = LoginDevice(page, 1);
  int second = LoginDevice(page, 2);
  KxNetTestHold(kQueryStart);
  page.Send(Query(first, "{}"));
  KxHandle q = page.Ctrl()->m_asyncQuery.handle;
  ASSERT_TRUE(WaitHeld(1));
  // Command 4 names the second device while the query runs on the first; the query belongs to the
  // control, so it stops all the same.
  EXPECT_EQ(page.Send(Cmd(4, 0, R"({"ID":)" + std::to_string(second) + "}")), "0");
  std::vector<KxNetTestCall> stops = Calls(kQueryStop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].handle, LoginHandle(first));
  EXPECT_EQ(stops[0].arg1, q);
  EXPECT_EQ(page.Ctrl()->m_asyncQuery.handle, 0);
  // The stop also removed the held answer, so lifting the hold below has nothing left to deliver.
  EXPECT_EQ(KxNetTestHeldCount(kQueryStart), 0);
  KxNetTestUnhold(kQueryStart);
  page.Pump(std::chrono::milliseconds(20));
  EXPECT_TRUE(EventsOf(page, 19, 0).empty());
}

TEST_F(DeviceUtility, LateAnswersReachNobody) {
  PageHarness page;
  int id = LoginDevice(page);
  KxNetTestHold(kQueryStart);
  page.Send(Query(id, "{}"));
  // Read while the control still exists; the number is needed after the page has let it go.
  std::uintptr_t route = page.Ctrl()->m_asyncQuery.route;
  ASSERT_NE(route, 0u);
  ASSERT_TRUE(WaitHeld(1));
  // A control that goes without teardown stops its query too.
  page.Release();
  EXPECT_EQ(KxNetTestHeldCount(kQueryStart), 0);
  EXPECT_TRUE(Calls(kQueryStop).size() == 1u);
  KxNetTestUnhold(kQueryStart);
  // An answer the library failed to stop finds its route closed.
  AsyncParamJsonCallback("{\"late\":1}", 1, reinterpret_cast<void*>(route));
  // A null user is route 0, which is never given out, and the callback returns at once.
  AsyncParamJsonCallback("{\"late\":1}", 1, nullptr);
  EXPECT_TRUE(EventsOf(page, 19, 0).empty());
}

}  // namespace
}  // namespace sessiontest
