// The JSON pass-through page on a simulated device: the read passes the text
// as written, the writes answer 1/0 or -1/-2/-3, and a pending asynchronous
// write ends with its answer, its session, its login or its time-out.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "param/system/SystemTestSupport.h"
#include "platform/Clock.h"
#include "testing/Eventually.h"
#include "testing/PageHarness.h"

using namespace systest;

namespace {

constexpr char kStart[] = "KxNetAsyncStartSetParamJson";

// By default the device keeps one JSON parameter, which the read tests expect back; other extras,
// such as {}, replace it entirely.
struct JsonDevice : Device {
  explicit JsonDevice(const Json::Value& extra = J(R"({"jsonParam":{"Cruise":{"Speed":3}}})"))
      : Device(429, Json::Value(Json::arrayValue), extra) {}
};

// A write's time-out goes by the process clock: a test clock for the test's
// length, stepped by hand.
struct SteppedClock {
  // This works because clock is declared ahead of previous: members are initialized in declaration
  // order. Swapped, SetClock would get a pointer not yet made.
  SteppedClock() : previous(SetClock(clock)) {}
  ~SteppedClock() { SetClock(previous); }
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  std::shared_ptr<Clock> previous;
};

TEST(JsonPage, AReadPassesTheTextAsWrittenAndAnswersTheDevicesJson) {
  JsonDevice d;
  // Json::Value keeps an object's members sorted by name, so this request goes out with Ch ahead
  // of Cmd, in JsonWrite's form with its closing line feed.
  const Json::Value request = J(R"({"Cmd":"Get","Ch":[1,2]})");
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), request)), "{\"Cruise\":{\"Speed\":3}}\n");
  std::vector<KxNetTestCall> calls = KxNetTestCalls();
  EXPECT_EQ(calls.back().name, "KxNetQueryParamJson");
  EXPECT_EQ(calls.back().arg1, 429);
  EXPECT_EQ(calls.back().data, "{\"Ch\":[1,2],\"Cmd\":\"Get\"}\n");
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), Json::Value())), "err");
  EXPECT_EQ(KxNetTestCallCount("KxNetQueryParamJson"), 1);
}

TEST(JsonPage, AReadWithoutJsonFromTheDeviceAnswersErr) {
  for (const char* extra : {"{}", R"({"jsonParam":"not json"})"}) {
    SCOPED_TRACE(extra);
    JsonDevice d(J(extra));
    EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J(R"({"Cmd":"Get"})"))), "err");
    EXPECT_EQ(KxNetTestCallCount("KxNetQueryParamJson"), 1);
  }
}

TEST(JsonPage, SynchronousWritesAnswerOneOrZero) {
  JsonDevice d;
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Cruise":{"Speed":4},"Async":false})")), 1);
  EXPECT_EQ(KxNetTestCalls().back().data, "{\"Async\":false,\"Cruise\":{\"Speed\":4}}\n");
  KxNetTestInjectResult("KxNetSetParamJson", 0);
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Cruise":{"Speed":4}})")), 0);
  // Null, and an Async that is no boolean, fail before any library call; the count of 2 below
  // covers just the two writes above.
  EXPECT_EQ(d.page->Set(d.Call(), J("null")), 0);
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Async":"yes"})")), 0);
  EXPECT_EQ(KxNetTestCallCount("KxNetSetParamJson"), 2);
  EXPECT_EQ(KxNetTestCallCount(kStart), 0);
}

TEST(JsonPage, APendingWriteAnswersMinus3UntilItsAnswerOrItsTimeOut) {
  JsonDevice d;
  SteppedClock time;
  const Json::Value write = J(R"({"Async":true,"Cruise":{"Speed":1}})");
  KxNetTestSetAsyncSetReply(nullptr, -1);  // a device that never answers
  EXPECT_EQ(d.page->Set(d.Call(), write), -1);
  EXPECT_EQ(d.page->Set(d.Call(), write), -3);
  // A synchronous write is held off too, because Set looks for a pending write before it reads
  // Async.
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Cruise":{"Speed":1}})")), -3);
  EXPECT_EQ(KxNetTestCallCount(kStart), 1);
  EXPECT_EQ(KxNetTestCallCount("KxNetSetParamJson"), 0);
  EXPECT_EQ(Text(d.page->QueryJson(d.Call(), J("{}"))), "{\"Cruise\":{\"Speed\":3}}\n");  // reads go on

  time.clock->Advance(std::chrono::seconds(30));  // the default time-out
  KxNetTestSetAsyncSetReply(nullptr, 0);
  EXPECT_EQ(d.page->Set(d.Call(), write), -1);
  // Answered: the next write may start.
  EXPECT_TRUE(Eventually([&] { return d.page->Set(d.Call(), write) != -3; }));
  // Three starts: the first write, the one after the time-out and the one that ended the polling.
  // A try answered -3 does not reach the library.
  EXPECT_EQ(KxNetTestCallCount(kStart), 3);
}

TEST(JsonPage, TheWriteTimeOutIsThirtySecondsUnlessTheEnvironmentSetsIt) {
  const struct {
    const char* env;  // null: unset
    int ms;
  } cases[] = {{nullptr, 30000}, {"30", 30}, {"0", 30000}, {"-5", 30000}, {"12x", 30000}};
  // Only a positive whole number counts as a setting: 0, -5 and 12x, which has text after its
  // digits, all fall back to 30000.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "unset");
    JsonDevice d;
    SteppedClock time;
    // The page reads the variable at each check of a pending write, not when the write starts, so
    // it has to stay set until the last Set below.
    if (c.env) ::setenv("KX_JSON_WRITE_TIMEOUT_MS", c.env, 1);
    KxNetTestSetAsyncSetReply(nullptr, -1);
    const Json::Value write = J(R"({"Async":true})");
    EXPECT_EQ(d.page->Set(d.Call(), write), -1);
    // With the setting 30, the write still waits at 29 ms and has ended at 30.
    time.clock->Advance(std::chrono::milliseconds(c.ms - 1));
    EXPECT_EQ(d.page->Set(d.Call(), write), -3);
    time.clock->Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(d.page->Set(d.Call(), write), -1);
    EXPECT_EQ(KxNetTestCallCount(kStart), 2);
    ::unsetenv("KX_JSON_WRITE_TIMEOUT_MS");
  }
}

TEST(JsonPage, AnAnswerBeforeTheStartReturnsEndsThePendingWrite) {
  JsonDevice d;
  // The answer now comes while Set is still inside the start call. It finds the route, opened
  // beforehand, and closes it, so the second write below starts rather than answering -3.
  KxNetTestSetEarlyReplies(1);
  const Json::Value write = J(R"({"Async":true})");
  EXPECT_EQ(d.page->Set(d.Call(), write), -1);
  EXPECT_EQ(d.page->Set(d.Call(), write), -1);
  EXPECT_EQ(KxNetTestCallCount(kStart), 2);
}

TEST(JsonPage, ARefusedStartAnswersMinus2AndLeavesNothingPending) {
  JsonDevice d;
  KxNetTestInjectResult(kStart, 0);
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Async":true})")), -2);
  KxNetTestSetAsyncSetReply(nullptr, -1);
  // The refused start must have closed its own route, or this write would get -3.
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Async":true})")), -1);
}

TEST(JsonPage, AnotherLoginEndsThePendingWrite) {
  JsonDevice d;
  KxNetTestSetAsyncSetReply(nullptr, -1);
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Async":true})")), -1);
  // The pending write remembers the device and login it was started on; a changed login no longer
  // matches, so the next Set ends it before doing its own work.
  d.sim.Session()->SetLoginForTesting(d.sim.Login() + 1000);  // logged in again
  EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Cruise":1})")), 0);  // no such login: refused, not pending
}

TEST(JsonPage, AnAnswerAfterTheTeardownReachesNothing) {
  for (int round = 0; round < 3; ++round) {
    JsonDevice d;
    // The hold lasts until a second thread has been started to delete the page, so that answer and
    // deletion may come in either order. The callback has only a route number and does not touch
    // the page.
    KxNetTestHold(kStart);
    EXPECT_EQ(d.page->Set(d.Call(), J(R"({"Async":true})")), -1);
    EXPECT_TRUE(Eventually([] { return KxNetTestHeldCount(kStart) != 0; }));
    std::thread teardown([&] { d.page.reset(); });
    KxNetTestUnhold(kStart);
    teardown.join();
  }
}

TEST(JsonPage, AsynchronousAnswersArriveAsWriteAnswerEventsOfTheDevice) {
  struct Case {
    const char* reply;
    const char* paramData;
  };
  // The page copies data.result to the top level of the answer. Without such a member, or when
  // data is no object, result becomes null; a reply that is no JSON object turns into the error
  // text.
  const Case cases[] = {
      {R"({"code":7,"data":{"result":0}})", R"({"code":7,"data":{"result":0},"result":0})"},
      {R"({"code":7})", R"({"code":7,"result":null})"},
      {R"({"data":5})", R"({"data":5,"result":null})"},
      {"not json", R"("JsonPage json parse err.")"},
      {"[1]", R"("JsonPage json parse err.")"},
  };
  KxNetTestReset();
  Json::Value profile = JsonDevice::Profile(Json::Value(Json::arrayValue), J("{}"), 4);
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(profile).c_str()), 1) << KxNetTestProfileError();
  {
    PageHarness page;
    ASSERT_NO_FATAL_FAILURE(paramtest::LogInThroughControl(page));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.reply);
      KxNetTestSetAsyncSetReply(c.reply, 20);
      // The started event is the same in every case, so one left from the case before would
      // satisfy the wait below.
      page.Events().clear();
      EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":429,"Type":1,"SubType":2000,"Param":{"Async":true}}})"),
                "0");
      // Set's -1 reaches the page as an event with the same type numbers as the device's answer;
      // only ParamData tells them apart.
      const std::string started = R"({"Data":{"Page":429,"ParamData":{"result":-1}},"MainType":5,"SubType":35})"
                                  "\n";
      const std::string answered =
          std::string(R"({"Data":{"Page":429,"ParamData":)") + c.paramData + R"(},"MainType":5,"SubType":35})" + "\n";
      ASSERT_TRUE(page.WaitEvent([&](const FiredEvent& e) { return e.text == started; }));
      ASSERT_TRUE(page.WaitEvent([&](const FiredEvent& e) { return e.text == answered; }));
      // Waits a little longer so that a second answer, if one came, would be counted: one start
      // and one answer make 2.
      page.Pump(std::chrono::milliseconds(30));
      size_t answers = 0;
      for (const FiredEvent& e : page.Events()) answers += e.text.find("\"SubType\":35") != std::string::npos;
      EXPECT_EQ(answers, 2u);
    }
  }
  KxNetTestReset();
}

}  // namespace
