// PTZ commands through the page against a simulated camera: answers, the
// records the library gets, the result events, the backlog rule and the
// worker's stop at teardown.
#include "control/PtzQueue.h"

#include <gtest/gtest.h>

#include "control/Globals.h"
#include "sdk/LeBytes.h"
#include "session/SessionTestUtil.h"
#include "testing/Eventually.h"
#include "testing/TestPlatform.h"

namespace sessiontest {
namespace {

const char* const kPtzCall = "KxNetPTZControl";

class PtzQueueTest : public SessionTest {
 protected:
  // Speeds scale by edition: pin one that scales, whatever ran before.
  void SetUp() override {
    SessionTest::SetUp();
    g_strClientName = CString(u"GENERIC");
  }
  TestPlatform m_platform;
  // A logged-in camera with preset 9 to report; its DeviceID.
  int LoginCamera(PageHarness& page) {
    Json::Value extra;
    extra["ptzPreset"] = 9;
    AddDevice(1, 4, extra);
    int id = DeviceIdOf(page.Send(LoginCommand(1)));
    EXPECT_TRUE(WaitFor(page, 0, 101).isObject());
    return id;
  }
  static std::string Ptz(int id, int subType, const std::string& more) {
    return R"({"MainType":30,"SubType":)" + std::to_string(subType) + R"(,"Data":{"ID":)" + std::to_string(id) +
           (more.empty() ? "" : "," + more) + "}}";
  }
  static bool WaitHeld(int n) {
    Eventually([&] { return KxNetTestHeldCount(kPtzCall) >= n; });
    return KxNetTestHeldCount(kPtzCall) == n;
  }
  static std::vector<Json::Value> Results(PageHarness& page) {
    std::vector<Json::Value> all;
    for (const FiredEvent& e : page.Events()) {
      Json::Value v = Parse(e.text);
      if (v.isObject() && v["MainType"] == 14) all.push_back(v);
    }
    return all;
  }
  static std::vector<Json::Value> WaitResults(PageHarness& page, size_t n) {
    page.WaitEvent([&](const FiredEvent&) { return Results(page).size() >= n; });
    return Results(page);
  }
};

const std::string kQueued = "{\"Code\":0,\"Data\":\"null\"}\n";
const std::string kNoDevice = "{\"Code\":3,\"Data\":\"null\"}\n";

TEST_F(PtzQueueTest, ResultEventsFollowTheCallsResult) {
  PageHarness page;
  int id = LoginCamera(page);
  EXPECT_EQ(page.Send(Ptz(id, 3, R"("Channel":1,"PtzType":52,"PresetNum":4)")), kQueued);
  EXPECT_EQ(page.Send(Ptz(id, 0, R"("Channel":1,"PtzType":100,"Flag":1,"Speed":5)")), kQueued);
  EXPECT_EQ(page.Send(Ptz(id, 0, R"("Channel":9,"PtzType":52)")), kQueued);  // no such channel: 0
  std::vector<Json::Value> results = WaitResults(page, 3);
  KxNetTestInjectResult(kPtzCall, -7);
  EXPECT_EQ(page.Send(Ptz(id, 0, R"("Channel":1,"PtzType":100)")), kQueued);
  results = WaitResults(page, 4);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(JsonWrite(results[0]), "{\"Data\":{\"PresetNum\":9},\"MainType\":14,\"SubType\":0}\n");
  EXPECT_EQ(JsonWrite(results[1]), "{\"Data\":{\"ret\":1},\"MainType\":14,\"SubType\":1}\n");
  EXPECT_EQ(JsonWrite(results[2]), "{\"Data\":{\"ret\":0},\"MainType\":14,\"SubType\":1}\n");
  EXPECT_EQ(JsonWrite(results[3]), "{\"Data\":{\"ret\":-7},\"MainType\":14,\"SubType\":1}\n");

  // The library got the records in order, with the session's login.
  std::vector<KxNetTestCall> calls = Calls(kPtzCall);
  ASSERT_EQ(calls.size(), 4u);
  KxHandle login = LoginHandle(id);
  for (const KxNetTestCall& c : calls) {
    EXPECT_EQ(c.handle, login);
    ASSERT_EQ(c.data.size(), 52u);
    EXPECT_EQ(le::U32(c.data.data(), 52, 48), static_cast<uint32_t>(login));
    EXPECT_EQ(le::U32(c.data.data(), 52, 44), static_cast<uint32_t>(c.arg1));
  }
  EXPECT_EQ(calls[0].arg1, 52);
  EXPECT_EQ(le::I32(calls[0].data.data(), 52, 4), 4);
  EXPECT_EQ(le::U32(calls[1].data.data(), 52, 8), 50u);  // Speed 5, tenfold for PtzType 100
}

TEST_F(PtzQueueTest, TheYuxEditionSendsEverySpeedAsGiven) {
  PageHarness page;
  int id = LoginCamera(page);
  CString edition = g_strClientName;
  g_strClientName = CString(u"YUX");
  page.Send(Ptz(id, 0, R"("PtzType":100,"Speed":5)"));
  g_strClientName = CString(u"yux");  // the name is compared exactly
  page.Send(Ptz(id, 0, R"("PtzType":100,"Speed":5)"));
  g_strClientName = edition;
  WaitResults(page, 2);
  std::vector<KxNetTestCall> calls = Calls(kPtzCall);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(le::U32(calls[0].data.data(), 52, 8), 5u);
  EXPECT_EQ(le::U32(calls[1].data.data(), 52, 8), 50u);
}

TEST_F(PtzQueueTest, NoDeviceNoQueueNoEvent) {
  PageHarness page;
  int id = LoginCamera(page);
  for (const std::string& data :
       {std::string(R"({"MainType":30,"SubType":0,"Data":{"PtzType":100}})"), Ptz(0, 0, ""), Ptz(id + 100, 0, ""),
        Ptz(-1, 0, ""), std::string(R"({"MainType":30,"SubType":0,"Data":{"ID":"1"}})"),
        std::string(R"({"MainType":30,"SubType":0,"Data":[1]})")})
    EXPECT_EQ(page.Send(data), kNoDevice) << data;
  // A session without a connection handle: queued, then dropped unsent.
  KxNetTestInjectResult("KxNetConnectionStartEx", 0);
  int unconnected = DeviceIdOf(page.Send(LoginCommand(1)));
  ASSERT_NE(unconnected, 0);
  ASSERT_EQ(LoginHandle(unconnected), 0);
  EXPECT_EQ(page.Send(Ptz(unconnected, 0, R"("PtzType":100)")), kQueued);
  EXPECT_EQ(page.Send(Ptz(id, 0, R"("PtzType":100)")), kQueued);
  WaitResults(page, 1);
  page.Pump(std::chrono::milliseconds(20));
  EXPECT_EQ(Results(page).size(), 1u);
  EXPECT_EQ(Calls(kPtzCall).size(), 1u);
}

// While the camera holds one command, `waiting` more queue up, then one more
// comes: what reaches the camera once it answers.
TEST_F(PtzQueueTest, ABacklogOfMoreThanTwentyIsDroppedForTheNextCommand) {
  for (int waiting : {20, 21}) {
    SCOPED_TRACE(waiting);
    KxNetTestReset();
    PageHarness page;
    int id = LoginCamera(page);
    KxNetTestHold(kPtzCall);
    page.Send(Ptz(id, 3, R"("PtzType":1,"PresetNum":1000)"));
    ASSERT_TRUE(WaitHeld(1));
    for (int i = 0; i < waiting; ++i) page.Send(Ptz(id, 3, R"("PtzType":1,"PresetNum":)" + std::to_string(i)));
    ASSERT_EQ(page.Ctrl()->m_pPtzQueue->Pending(), static_cast<size_t>(waiting));
    page.Send(Ptz(id, 3, R"("PtzType":1,"PresetNum":2000)"));
    KxNetTestUnhold(kPtzCall);
    size_t expected = waiting == 21 ? 2 : 22;
    WaitResults(page, expected);
    std::vector<KxNetTestCall> calls = Calls(kPtzCall);
    ASSERT_EQ(calls.size(), expected);
    EXPECT_EQ(le::I32(calls.front().data.data(), 52, 4), 1000);
    EXPECT_EQ(le::I32(calls.back().data.data(), 52, 4), 2000);
    if (waiting == 20) {
      for (int i = 0; i < 20; ++i) EXPECT_EQ(le::I32(calls[1 + i].data.data(), 52, 4), i);
    }
    GetDeviceSessionMap()->StopAll();
  }
}

TEST_F(PtzQueueTest, TeardownWaitsForTheCommandInProgress) {
  PageHarness page;
  int id = LoginCamera(page);
  KxNetTestHold(kPtzCall);
  page.Send(Ptz(id, 0, R"("PtzType":100)"));
  page.Send(Ptz(id, 0, R"("PtzType":101)"));  // still queued at teardown: dropped
  ASSERT_TRUE(WaitHeld(1));
  CPtzQueue* queue = page.Ctrl()->m_pPtzQueue.get();
  std::atomic<bool> released{false};
  std::thread camera([&] {
    // The camera answers only once the teardown has asked the worker to stop.
    EXPECT_TRUE(Eventually([&] { return !queue->Running(); }));
    released = true;
    KxNetTestUnhold(kPtzCall);
  });
  EXPECT_EQ(page.Send(R"({"MainType":4,"Data":{"ID":)" + std::to_string(id) + "}}"), "0");
  EXPECT_TRUE(released.load());  // the teardown returned only after the call did
  camera.join();
  EXPECT_EQ(page.Ctrl()->m_pPtzQueue, nullptr);
  EXPECT_EQ(Calls(kPtzCall).size(), 1u);
  // After the teardown PTZ commands have no worker to go to.
  EXPECT_EQ(page.Send(Ptz(id, 0, R"("PtzType":100)")), kNoDevice);
}

TEST_F(PtzQueueTest, TeardownOfAnIdleWorkerEndsAtOnce) {
  PageHarness page;
  int id = LoginCamera(page);
  page.Send(Ptz(id, 0, R"("PtzType":100)"));
  WaitResults(page, 1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(page.Send(R"({"MainType":4,"Data":{}})"), "0");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(page.Ctrl()->m_pPtzQueue, nullptr);
  EXPECT_EQ(page.Send(R"({"MainType":4,"Data":{}})"), "0");  // a second teardown changes nothing
  // A control released without teardown stops its worker too.
  PageHarness other;
  other.Send(Ptz(id, 0, R"("PtzType":100)"));
  other.Release();
}

}  // namespace
}  // namespace sessiontest
