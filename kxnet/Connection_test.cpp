#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include "kxnet/NetTestSupport.h"
#include "sdk/LeBytes.h"

using namespace kxnettest;

namespace {

class ConnectionTest : public NetTest {};

TEST_F(ConnectionTest, CallbacksRunOnLibraryThreadsNeverTheCaller) {
  Recorder r;
  KxHandle h = Login(r);
  AlarmSubscribeParam sub = ReportSubscription(r);
  KxHandle alarms = KxNetStartAlarmRequestInfo(h, &sub);
  ASSERT_NE(0, alarms);
  uint8_t payload[4] = {1, 2, 3, 4};
  ASSERT_EQ(1, KxNetTestPushMessage(h, 215, payload, 4));
  ASSERT_EQ(1, KxNetTestPushAlarmReport(h, "{\"a\":1}", 3));
  ASSERT_TRUE(r.WaitFor([&] { return !r.messages.empty() && !r.reports.empty() && !r.linkStates.empty(); }));
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto id : r.threads) EXPECT_NE(std::this_thread::get_id(), id);
    EXPECT_EQ(215, r.messages[0].first);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), r.messages[0].second);
    EXPECT_EQ("{\"a\":1}", r.reports[0]);
    EXPECT_EQ(3, r.reportTypes[0]);
    EXPECT_EQ(1, r.linkStates[0]);
  }
  EXPECT_EQ(1, KxNetStopAlarmRequestInfo(&alarms));
  EXPECT_EQ(1, KxNetConnectionStop(&h));
}

TEST_F(ConnectionTest, LoginReplyCanArriveBeforeTheStartCallReturns) {
  KxNetTestSetEarlyReplies(1);
  Recorder r;
  KxHandle h = Start(r);
  ASSERT_NE(0, h);
  EXPECT_EQ(1, r.beforeReturn.load());
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_LOGGED_IN}, r.Statuses());
  KxNetConnectionStop(&h);
}

TEST_F(ConnectionTest, LoginFailuresReportTheirCode) {
  struct Case {
    const char* user;
    const char* password;
    const char* address;
    uint32_t port;
    int status;
  } cases[] = {
      {"admin", "wrong", "10.1.1.1", 7000, KXNET_STATUS_BAD_LOGIN},
      {"admin", "", "10.1.1.1", 7000, KXNET_STATUS_BAD_LOGIN},
      {"nobody", "pw-admin", "10.1.1.1", 7000, KXNET_STATUS_BAD_LOGIN},
      {"admin", "pw-admin", "10.1.1.2", 7000, KXNET_STATUS_UNREACHABLE},
      {"admin", "pw-admin", "10.1.1.1", 7001, KXNET_STATUS_UNREACHABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "@" + c.address);
    Recorder r;
    KxHandle h = Start(r, c.user, c.password, true, c.address, c.port);
    ASSERT_NE(0, h);
    ASSERT_TRUE(r.WaitStatusCount(1));
    EXPECT_EQ(std::vector<int>{c.status}, r.Statuses());
    uint8_t info[KXNET_DEVICE_INFO_SIZE];
    EXPECT_EQ(0, KxNetGetDevInfo(h, info, sizeof info));
    KxNetConnectionStop(&h);
  }
  // Nothing but start requests and stops was recorded: no password anywhere.
  for (const KxNetTestCall& call : KxNetTestCalls()) EXPECT_EQ(std::string::npos, call.data.find("pw-admin"));
}

TEST_F(ConnectionTest, BadStartRequestsFailAtOnce) {
  EXPECT_EQ(0, KxNetConnectionStartEx(nullptr));
  ConnectionParam p{};
  EXPECT_EQ(0, KxNetConnectionStartEx(&p));  // no address
  p.Address = "10.1.1.1";
  p.Port = 70000;
  EXPECT_EQ(0, KxNetConnectionStartEx(&p));
  KxNetTestInjectResult("KxNetConnectionStartEx", 0);
  Recorder r;
  EXPECT_EQ(0, Start(r));
  EXPECT_EQ(0, KxNetTestOpenHandles());
}

// Reconnection attempts come every 10 ms of the test clock.
constexpr std::chrono::milliseconds kRetry{10};

TEST_F(ConnectionTest, DroppedLinkReconnectsWhenAsked) {
  UseTestClock();
  Recorder r;
  KxHandle h = Login(r);
  ASSERT_EQ(1, KxNetTestDropLink(h, KXNET_STATUS_LINK_LOST));
  ASSERT_TRUE(r.WaitStatusCount(2));
  EXPECT_EQ(0, KxNetTestIsLoggedIn(h));
  uint8_t info[KXNET_DEVICE_INFO_SIZE];
  EXPECT_EQ(0, KxNetGetDevInfo(h, info, sizeof info));
  // Down until restored, through several attempts, then logged in again
  // without being asked.
  ASSERT_TRUE(StepFor(*clock, 4 * kRetry, kRetry));
  EXPECT_EQ((std::vector<int>{101, 2}), r.Statuses());
  KxNetTestRestoreLink(h);
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return r.Statuses().size() >= 3; }, kRetry));
  EXPECT_EQ((std::vector<int>{101, 2, 101}), r.Statuses());
  EXPECT_EQ(1, KxNetGetDevInfo(h, info, sizeof info));
  KxNetConnectionStop(&h);
}

TEST_F(ConnectionTest, WithoutAutomaticReconnectionTheLinkStaysDownUntilSwitchedOn) {
  UseTestClock();
  Recorder r;
  KxHandle h = Start(r, "admin", "pw-admin", false);
  ASSERT_TRUE(r.WaitStatusCount(1));
  KxNetTestDropLink(h, 125);
  KxNetTestRestoreLink(h);
  ASSERT_TRUE(r.WaitStatusCount(2));
  EXPECT_TRUE(NothingScheduled()) << "no attempt waits for its time";
  clock->Advance(4 * kRetry);
  EXPECT_EQ((std::vector<int>{101, 125}), r.Statuses());
  EXPECT_EQ(1, KxNetSetAutoReconect(h, 1));
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return r.Statuses().size() >= 3; }, kRetry));
  EXPECT_EQ((std::vector<int>{101, 125, 101}), r.Statuses());
  KxNetConnectionStop(&h);
}

TEST_F(ConnectionTest, DeviceGoingOfflineDropsItsLinksAndComesBack) {
  UseTestClock();
  Recorder r;
  KxHandle h = Login(r);
  AlarmSubscribeParam sub = ParamSubscription(r);
  KxHandle alarms = KxNetStartAlarmParamInfo(h, &sub);
  ASSERT_EQ(1, KxNetTestSetDeviceOnline("10.1.1.1", 7000, 0, KXNET_STATUS_LINK_LOST));
  ASSERT_TRUE(r.WaitStatusCount(2));
  // A new login fails while the device is away; the old one keeps trying quietly.
  Recorder other;
  KxHandle h2 = Start(other);
  ASSERT_TRUE(other.WaitStatusCount(1));
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_UNREACHABLE}, other.Statuses());
  // Both logins retry every 10 ms while the device is away; neither gets in.
  ASSERT_TRUE(StepFor(*clock, 4 * kRetry, kRetry));
  EXPECT_EQ((std::vector<int>{101, 2}), r.Statuses());
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_UNREACHABLE}, other.Statuses());
  KxNetTestSetDeviceOnline("10.1.1.1", 7000, 1, 0);
  ASSERT_TRUE(StepUntil(
      *clock,
      [&] {
        std::lock_guard<std::mutex> lock(r.mutex);
        return r.statuses.size() >= 3 && r.linkStates.size() >= 3;
      },
      kRetry));
  EXPECT_EQ((std::vector<int>{1, 2, 1}), r.linkStates);
  KxNetStopAlarmParamInfo(&alarms);
  KxNetConnectionStop(&h);
  KxNetConnectionStop(&h2);
}

TEST_F(ConnectionTest, AProfilesLinkDropsTakeTheDeviceAwayForTheirSpanFromTheFirstLogin) {
  Json::Value profile = TestProfile();
  profile["linkDrops"] = Parse(R"([{"after": 1000, "ms": 500}, {"after": 1200, "ms": 100}])");
  ASSERT_EQ(1, KxNetTestAddProfile(Write(profile).c_str())) << KxNetTestProfileError();
  UseTestClock();
  const ClockTime first = clock->Now();
  Recorder r;
  KxHandle h = Login(r);
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return r.Statuses().size() >= 2; }, kRetry));
  EXPECT_EQ((std::vector<int>{101, KXNET_STATUS_LINK_LOST}), r.Statuses());
  auto since = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(clock->Now() - first).count(); };
  EXPECT_EQ(1000, since()) << "dropped when the span began";
  // A login meanwhile fails; the one that dropped retries quietly, also past
  // the end of the span nested in the first.
  Recorder other;
  KxHandle h2 = Start(other, "admin", "pw-admin", false);
  ASSERT_TRUE(other.WaitStatusCount(1));
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_UNREACHABLE}, other.Statuses());
  ASSERT_TRUE(StepUntil(
      *clock, [&] { return r.Statuses().size() >= 3; }, kRetry));
  EXPECT_EQ((std::vector<int>{101, 2, 101}), r.Statuses());
  // At the first reconnection attempt once the span ended.
  EXPECT_GE(since(), 1500);
  EXPECT_LE(since(), 1500 + kRetry.count());
  // Spans count from the first login, not from the one that came back.
  ASSERT_TRUE(StepFor(*clock, std::chrono::milliseconds(2000), std::chrono::milliseconds(100)));
  EXPECT_EQ((std::vector<int>{101, 2, 101}), r.Statuses());
  KxNetConnectionStop(&h);
  KxNetConnectionStop(&h2);
}

// The flag files are switches a test flips when it chooses: the device is
// away while the one is there, and refuses every login while the other is.
TEST_F(ConnectionTest, AProfilesFlagFilesTakeTheDeviceAwayAndRefuseLoginsWhileTheyAreThere) {
  char folder[] = "/tmp/kxnet-flags-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  const std::string away = std::string(folder) + "/away", refuse = std::string(folder) + "/refuse";
  Json::Value profile = TestProfile();
  profile["awayWhile"] = away;
  profile["refuseWhile"] = refuse;
  ASSERT_EQ(1, KxNetTestAddProfile(Write(profile).c_str())) << KxNetTestProfileError();
  auto put = [](const std::string& path) { std::ofstream(path) << "x"; };
  // Bounds a failure only: each step waits for its status.
  constexpr int kLong = 60000;
  auto count = [](Recorder& r, size_t n) { return r.WaitFor([&] { return r.statuses.size() >= n; }, kLong); };
  Recorder r;
  KxHandle h = Login(r);
  put(away);
  ASSERT_TRUE(count(r, 2));
  // Meanwhile no device answers; the one that dropped retries quietly.
  Recorder other;
  KxHandle h2 = Start(other, "admin", "pw-admin", false);
  ASSERT_TRUE(count(other, 1));
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_UNREACHABLE}, other.Statuses());
  std::remove(away.c_str());
  ASSERT_TRUE(count(r, 3));
  EXPECT_EQ((std::vector<int>{101, KXNET_STATUS_LINK_LOST, 101}), r.Statuses());
  // Refusing: a login fails as with a wrong password, the link that is up
  // stays, and once it drops its reconnection is refused for good.
  put(refuse);
  Recorder third;
  KxHandle h3 = Start(third, "admin", "pw-admin", false);
  ASSERT_TRUE(count(third, 1));
  EXPECT_EQ(std::vector<int>{KXNET_STATUS_BAD_LOGIN}, third.Statuses());
  // A folder at the path counts as much as a file.
  ASSERT_EQ(0, mkdir(away.c_str(), 0700));
  ASSERT_TRUE(count(r, 4));
  std::remove(away.c_str());
  ASSERT_TRUE(count(r, 5));
  EXPECT_EQ((std::vector<int>{101, 2, 101, 2, KXNET_STATUS_BAD_LOGIN}), r.Statuses());
  // Both gone: the device takes logins again.
  std::remove(refuse.c_str());
  Recorder fourth;
  KxHandle h4 = Login(fourth);
  for (KxHandle* each : {&h, &h2, &h3, &h4}) KxNetConnectionStop(each);
  rmdir(folder);
}

TEST_F(ConnectionTest, DeviceInformationCarriesProfileAndAccount) {
  Recorder admin, viewer;
  KxHandle a = Login(admin);
  KxHandle v = Login(viewer, "viewer", "pw-view");
  uint8_t info[KXNET_DEVICE_INFO_SIZE + 8];
  std::memset(info, 0xEE, sizeof info);
  ASSERT_EQ(1, KxNetGetDevInfo(a, info, sizeof info));
  const size_t n = KXNET_DEVICE_INFO_SIZE;
  EXPECT_EQ(4u, (le::U64(info, n, 0) >> 40) & 0xF);  // device kind
  EXPECT_EQ(4, le::U8(info, n, 166));                // ChannelNum
  EXPECT_EQ("Test NVR", le::Text(info, n, 44, 36));
  EXPECT_EQ(192u, le::U32(info, n, 552));  // ControlBitArray[0]
  EXPECT_EQ(1, le::U8(info, n, 173));      // ISAdmin
  EXPECT_EQ(0xEE, info[n]);                // nothing written past the record
  ASSERT_EQ(1, KxNetGetDevInfo(v, info, n));
  EXPECT_EQ(0, le::U8(info, n, 173));
  EXPECT_EQ(0, KxNetGetDevInfo(a, info, n - 1));
  EXPECT_EQ(0, KxNetGetDevInfo(a, nullptr, n));
  EXPECT_EQ(0, KxNetGetDevInfo(999, info, n));
  KxNetConnectionStop(&a);
  KxNetConnectionStop(&v);
}

TEST_F(ConnectionTest, SimpleCommandsAreRecordedAndAnsweredByTheDevice) {
  Recorder r;
  KxHandle h = Login(r);
  SimpleCmdParam cmd{890, 610, nullptr, 0};
  EXPECT_EQ(1, KxNetSimpleCmd(h, &cmd));
  ASSERT_TRUE(r.WaitFor([&] { return !r.messages.empty(); }));
  EXPECT_EQ(610, r.messages[0].first);
  EXPECT_EQ(42u, le::U32(r.messages[0].second.data(), r.messages[0].second.size(), 0));
  uint8_t data[3] = {7, 8, 9};
  SimpleCmdParam withData{336, 0, data, 3};
  EXPECT_EQ(1, KxNetSimpleCmd(h, &withData));
  SimpleCmdParam bad{1, 2, nullptr, 5};
  EXPECT_EQ(0, KxNetSimpleCmd(h, &bad));
  EXPECT_EQ(0, KxNetSimpleCmd(h, nullptr));
  std::vector<KxNetTestCall> cmds;
  for (auto& c : KxNetTestCalls())
    if (c.name == "KxNetSimpleCmd") cmds.push_back(c);
  ASSERT_EQ(4u, cmds.size());
  EXPECT_EQ(890, cmds[0].arg1);
  EXPECT_EQ(610, cmds[0].arg2);
  EXPECT_EQ(std::string("\x07\x08\x09"), cmds[1].data);
  KxNetConnectionStop(&h);
}

TEST_F(ConnectionTest, PtzAnswersAndHolds) {
  Recorder r;
  KxHandle h = Login(r);
  uint8_t rec[KXNET_PTZ_RECORD_SIZE] = {};
  le::PutI32(rec, sizeof rec, 0, 1);
  EXPECT_EQ(1, KxNetPTZControl(h, 52, rec));
  EXPECT_EQ(9, le::I32(rec, sizeof rec, 4));  // the preset number
  le::PutI32(rec, sizeof rec, 0, 4);          // no such channel
  EXPECT_EQ(0, KxNetPTZControl(h, 1, rec));
  KxNetTestInjectResult("KxNetPTZControl", 0);
  le::PutI32(rec, sizeof rec, 0, 0);
  EXPECT_EQ(0, KxNetPTZControl(h, 1, rec));

  // A held call blocks until released; a stop ends it with 0.
  KxNetTestHold("KxNetPTZControl");
  std::atomic<int> first{-1}, second{-1};
  std::thread t([&] { first = KxNetPTZControl(h, 1, rec); });
  ASSERT_TRUE(Eventually([] { return KxNetTestHeldCount("KxNetPTZControl") == 1; }));
  EXPECT_EQ(-1, first.load());
  KxNetTestUnhold("KxNetPTZControl");
  t.join();
  EXPECT_EQ(1, first.load());
  KxNetTestHold("KxNetPTZControl");
  uint8_t rec2[KXNET_PTZ_RECORD_SIZE] = {};
  std::thread t2([&] { second = KxNetPTZControl(h, 1, rec2); });
  ASSERT_TRUE(Eventually([] { return KxNetTestHeldCount("KxNetPTZControl") == 1; }));
  EXPECT_EQ(1, KxNetConnectionStop(&h));
  t2.join();
  EXPECT_EQ(0, second.load());
}

// The camera's PTZ delay is device time: a call returns when the test clock
// has passed it, and a stop cuts it short.
TEST_F(ConnectionTest, PtzDelayRunsOnTheDeviceClock) {
  Json::Value profile = TestProfile();
  profile["port"] = 7200;
  profile["ptzDelayMs"] = 200;
  ASSERT_EQ(1, KxNetTestAddProfile(Write(profile).c_str())) << KxNetTestProfileError();
  UseTestClock();
  Recorder r;
  KxHandle h = Start(r, "admin", "pw-admin", true, "10.1.1.1", 7200);
  ASSERT_TRUE(r.WaitStatusCount(1));
  const ClockTime start = clock->Now();
  std::atomic<int> first{-1}, second{-1};
  uint8_t rec[KXNET_PTZ_RECORD_SIZE] = {}, rec2[KXNET_PTZ_RECORD_SIZE] = {};
  le::PutI32(rec, sizeof rec, 0, 1);
  std::thread t([&] { first = KxNetPTZControl(h, 52, rec); });
  ASSERT_TRUE(Eventually([&] { return clock->Sleepers() == 1; })) << "the call waits on the clock";
  EXPECT_EQ(clock->NextDeadline(), start + std::chrono::milliseconds(200));
  clock->Advance(std::chrono::milliseconds(199));
  ASSERT_TRUE(Settle(*clock));
  EXPECT_EQ(-1, first.load());
  clock->Advance(std::chrono::milliseconds(1));
  t.join();
  EXPECT_EQ(1, first.load());
  EXPECT_EQ(9, le::I32(rec, sizeof rec, 4));

  std::thread t2([&] { second = KxNetPTZControl(h, 1, rec2); });
  ASSERT_TRUE(Eventually([&] { return clock->Sleepers() == 1; }));
  EXPECT_EQ(1, KxNetConnectionStop(&h));
  t2.join();
  EXPECT_EQ(0, second.load());
  EXPECT_EQ(clock->Now() - start, std::chrono::milliseconds(200)) << "the stop needed no time to pass";
}

// A dropped link is said before what waited on it fails, so that whoever
// hears of the failure already knows its cause: a page says a PTZ command
// unanswered for the lost link, not refused by the camera.
TEST_F(ConnectionTest, ADroppedLinksStatusComesBeforeWhatWaitedOnItFails) {
  Json::Value profile = TestProfile();
  profile["port"] = 7201;
  profile["ptzDelayMs"] = 60000;
  ASSERT_EQ(1, KxNetTestAddProfile(Write(profile).c_str())) << KxNetTestProfileError();
  UseTestClock();
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::string> order;
  Recorder r;
  r.onStatus = [&](int status) {
    if (status != KXNET_STATUS_LINK_LOST) return;
    // Leaves a failure that came first the time to show.
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait_for(lock, std::chrono::milliseconds(500), [&] { return !order.empty(); });
    order.push_back("link lost");
  };
  KxHandle h = Start(r, "admin", "pw-admin", true, "10.1.1.1", 7201);
  ASSERT_TRUE(r.WaitStatusCount(1));
  uint8_t rec[KXNET_PTZ_RECORD_SIZE] = {};
  le::PutI32(rec, sizeof rec, 0, 1);
  std::atomic<int> answer{-1};
  std::thread t([&] {
    answer = KxNetPTZControl(h, 52, rec);
    std::lock_guard<std::mutex> lock(mutex);
    order.push_back("PTZ failed");
    cv.notify_all();
  });
  ASSERT_TRUE(Eventually([&] { return clock->Sleepers() == 1; })) << "the PTZ call waits for the camera";
  ASSERT_EQ(1, KxNetTestSetDeviceOnline("10.1.1.1", 7201, 0, KXNET_STATUS_LINK_LOST));
  t.join();
  EXPECT_EQ(0, answer.load());
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ((std::vector<std::string>{"link lost", "PTZ failed"}), order);
  }
  KxNetConnectionStop(&h);
}

TEST_F(ConnectionTest, AlarmSubscriptionsDeliverUntilStopped) {
  Recorder r, reports, params;
  KxHandle h = Login(r);
  AlarmSubscribeParam rs = ReportSubscription(reports), ps = ParamSubscription(params);
  KxHandle hr = KxNetStartAlarmRequestInfo(h, &rs);
  KxHandle hp = KxNetStartAlarmParamInfo(h, &ps);
  ASSERT_NE(0, hr);
  ASSERT_NE(0, hp);
  EXPECT_NE(hr, hp);
  KxNetTestPushAlarmReport(h, "{\"r\":1}", 2);
  KxNetTestPushAlarmParam(h, "{\"p\":1}");
  ASSERT_TRUE(reports.WaitFor([&] { return reports.reports.size() == 1; }));
  ASSERT_TRUE(params.WaitFor([&] { return params.params.size() == 1; }));
  EXPECT_TRUE(params.reports.empty());  // each kind goes to its own subscriptions
  EXPECT_TRUE(reports.params.empty());

  JsonText text{};
  text.Text = "{\"Set\":1}";
  text.Length = 9;
  EXPECT_EQ(1, KxNetSendAlarmParamJson(hp, &text));
  EXPECT_EQ(0, KxNetSendAlarmParamJson(hr, &text));  // not an alarm-parameter subscription
  EXPECT_EQ("{\"Set\":1}", KxNetTestCalls().back().data.substr(0, 9));

  // Stopping with the wrong kind does nothing.
  EXPECT_EQ(0, KxNetStopAlarmParamInfo(&hr));
  EXPECT_EQ(1, KxNetStopAlarmRequestInfo(&hr));
  EXPECT_EQ(0, KxNetStopAlarmRequestInfo(&hr));
  size_t before = reports.Callbacks();
  KxNetTestPushAlarmReport(h, "{\"r\":2}", 2);
  KxNetTestPushAlarmParam(h, "{\"p\":2}");
  ASSERT_TRUE(params.WaitFor([&] { return params.params.size() == 2; }));
  EXPECT_EQ(before, reports.Callbacks());
  KxNetStopAlarmParamInfo(&hp);
  KxNetConnectionStop(&h);
}

TEST_F(ConnectionTest, NoCallbackAfterStopReturns) {
  // A login held before its reply: the stop cancels it, nothing ever arrives.
  KxNetTestHold("KxNetConnectionStartEx");
  Recorder r;
  KxHandle h = Start(r);
  ASSERT_TRUE(Eventually([] { return KxNetTestHeldCount("KxNetConnectionStartEx") == 1; }));
  EXPECT_EQ(1, KxNetConnectionStop(&h));
  KxNetTestUnhold("KxNetConnectionStartEx");
  // Pushes queued die with the handle.
  Recorder r2;
  KxHandle h2 = Login(r2);
  for (int i = 0; i < 50; ++i) KxNetTestPushMessage(h2, 300 + i, nullptr, 0);
  EXPECT_EQ(1, KxNetConnectionStop(&h2));
  size_t after = r2.Callbacks();
  EXPECT_EQ(0u, r.Callbacks());
  EXPECT_EQ(after, r2.Callbacks());
  EXPECT_EQ(0, KxNetTestPushMessage(h2, 1, nullptr, 0));
  EXPECT_EQ(0, KxNetConnectionStop(&h2));  // a second stop finds nothing
}

TEST_F(ConnectionTest, StopFromInsideItsOwnCallbackReturns) {
  Recorder r;
  std::atomic<KxHandle> handle{0};
  std::atomic<int> stopped{0};
  r.onStatus = [&](int) {
    KxHandle h = handle.load();
    while (h == 0) h = handle.load();
    stopped = KxNetConnectionStop(&h);
  };
  handle = Start(r);
  ASSERT_TRUE(r.WaitStatusCount(1));
  EXPECT_EQ(1, stopped.load());
  EXPECT_EQ(0, KxNetTestOpenHandles());
}

TEST_F(ConnectionTest, ReleaseStopsOpenConnectionsCleanly) {
  Recorder a, b;
  KxHandle ha = Login(a);
  KxHandle hb = Login(b);
  AlarmSubscribeParam sub = ReportSubscription(a);
  KxHandle hs = KxNetStartAlarmRequestInfo(ha, &sub);
  ASSERT_NE(0, hs);
  EXPECT_EQ(3, KxNetTestOpenHandles());
  EXPECT_EQ(1, KxNetRelease());
  EXPECT_EQ(0, KxNetTestOpenHandles());
  size_t ca = a.Callbacks(), cb = b.Callbacks();
  EXPECT_EQ(0, KxNetTestPushMessage(ha, 1, nullptr, 0));
  EXPECT_EQ(ca, a.Callbacks());
  EXPECT_EQ(cb, b.Callbacks());
  EXPECT_EQ(0, KxNetConnectionStop(&hb));
}

TEST_F(ConnectionTest, SavePasswordReportsThroughTheStatusCallback) {
  struct Case {
    const char* address;
    const char* password;
    int status;
  } cases[] = {{"10.1.1.1", "new-secret", KXNET_STATUS_PASSWORD_SAVED},
               {"10.1.1.1", "", KXNET_STATUS_BAD_LOGIN},
               {"10.9.9.9", "new-secret", KXNET_STATUS_UNREACHABLE}};
  for (const Case& c : cases) {
    Recorder r;
    uint8_t block[KXNET_PASSWORD_BLOCK_SIZE] = {};
    le::PutU32(block, sizeof block, 0, KXNET_PASSWORD_BLOCK_SIZE);
    le::PutText(block, sizeof block, 4, 256, c.password);
    SavePasswordParam p{};
    p.Address = c.address;
    p.Port = 7000;
    p.User = &r;
    p.StatusCallback = &Recorder::Status;
    p.Block = block;
    p.BlockSize = sizeof block;
    KxHandle h = KxNetStartSavePasword(&p);
    ASSERT_NE(0, h);
    ASSERT_TRUE(r.WaitStatusCount(1));
    EXPECT_EQ(std::vector<int>{c.status}, r.Statuses());
    uint8_t info[KXNET_DEVICE_INFO_SIZE];
    EXPECT_EQ(0, KxNetGetDevInfo(h, info, sizeof info));  // no login behind it
    EXPECT_EQ(1, KxNetConnectionStop(&h));
  }
  SavePasswordParam bad{};
  bad.Address = "10.1.1.1";
  bad.BlockSize = 100;
  EXPECT_EQ(0, KxNetStartSavePasword(&bad));
}

}  // namespace

namespace {

TEST_F(ConnectionTest, ScriptedPushesFollowTheLoginAndEndWithTheLink) {
  Json::Value profile = TestProfile();
  profile["port"] = 7100;
  profile["pushes"] = Parse(R"([
    {"afterMs": 5, "message": 190, "size": 4, "fields": [{"at": 0, "u32": 3}]},
    {"afterMs": 5, "times": 3, "everyMs": 5, "alarmReport": {"Alarm": "motion"}, "reportType": 4},
    {"afterMs": 60000, "message": 191}
  ])");
  ASSERT_EQ(1, KxNetTestAddProfile(Write(profile).c_str())) << KxNetTestProfileError();
  UseTestClock();
  Recorder r, alarms;
  std::atomic<KxHandle> handle{0};
  // As a session does: subscribe from inside the login callback.
  r.onStatus = [&](int status) {
    if (status != KXNET_STATUS_LOGGED_IN) return;
    KxHandle h;
    while ((h = handle.load()) == 0) std::this_thread::yield();
    AlarmSubscribeParam sub = ReportSubscription(alarms);
    EXPECT_NE(0, KxNetStartAlarmRequestInfo(h, &sub));
  };
  KxHandle h = Start(r, "admin", "pw-admin", true, "10.1.1.1", 7100);
  handle = h;
  ASSERT_TRUE(r.WaitStatusCount(1));
  const ClockTime loggedIn = clock->Now();
  ASSERT_TRUE(Settle(*clock));
  EXPECT_EQ(1u, r.Callbacks()) << "the login alone: no push before its time";
  const std::chrono::milliseconds step(5);
  ASSERT_TRUE(StepUntil(
      *clock,
      [&] {
        std::lock_guard<std::mutex> lock(alarms.mutex);
        return alarms.reports.size() == 3;
      },
      step));
  EXPECT_EQ(clock->Now() - loggedIn, 3 * step) << "at 5, 10 and 15 ms";
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    ASSERT_EQ(1u, r.messages.size());
    EXPECT_EQ(190, r.messages[0].first);
    EXPECT_EQ((std::vector<uint8_t>{3, 0, 0, 0}), r.messages[0].second);
    EXPECT_EQ("{\"Alarm\":\"motion\"}", alarms.reports[2]);
    EXPECT_EQ(4, alarms.reportTypes[0]);
  }
  ASSERT_TRUE(Settle(*clock));
  EXPECT_EQ(clock->NextDeadline(), loggedIn + std::chrono::minutes(1)) << "191 waits for its minute";
  // A new login of the same connection brings the scripted pushes again.
  KxNetTestDropLink(h, KXNET_STATUS_LINK_LOST);
  KxNetTestRestoreLink(h);
  ASSERT_TRUE(StepUntil(
      *clock,
      [&] {
        std::lock_guard<std::mutex> lock(r.mutex);
        return r.messages.size() == 2;
      },
      step));
  EXPECT_EQ(190, r.messages[1].first);
  KxNetConnectionStop(&h);
}

}  // namespace
