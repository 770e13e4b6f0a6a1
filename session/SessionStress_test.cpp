// Alarms pushed from the device model while controls log in, log out and are
// torn down or destroyed: nothing reaches a control after its teardown, and
// nothing touches a control that is gone (the sanitizers watch that).
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>

#include "session/SessionTestUtil.h"

namespace sessiontest {
namespace {

using SessionStress = SessionTest;

// The highest "seq" of the alarm reports a page has seen.
int HighestSeq(PageHarness& page) {
  int highest = 0;
  for (const FiredEvent& e : page.Events()) {
    Json::Value v = Parse(e.text);
    if (v["MainType"] == 16) highest = std::max(highest, v["Data"]["seq"].asInt());
  }
  return highest;
}

TEST_F(SessionStress, AlarmsWhileControlsComeAndGo) {
  Json::Value extra;
  Json::Value words(Json::arrayValue);
  words.append((1u << 6) | (1u << 7));
  for (int i = 1; i < 8; ++i) words.append(0);
  extra["deviceInfo"]["ControlBitArray"] = words;
  AddDevice(1, 4, extra);

  std::mutex mutex;
  std::vector<KxHandle> logins;
  std::atomic<int> seq{0};
  std::atomic<bool> stop{false};
  std::thread pusher([&] {
    while (!stop) {
      std::vector<KxHandle> now;
      {
        std::lock_guard<std::mutex> lock(mutex);
        now = logins;
      }
      for (KxHandle h : now) {
        int s = ++seq;
        KxNetTestPushAlarmReport(h, ("{\"seq\":" + std::to_string(s) + "}").c_str(), 1);
        KxNetTestPushAlarmParam(h, "{\"p\":1}");
        KxNetTestPushMessage(h, 700, nullptr, 0);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });

  struct Live {
    std::unique_ptr<PageHarness> page;
    int id = 0;
    KxHandle login = 0;
  };
  std::deque<Live> live;
  auto forget = [&](KxHandle h) {
    std::lock_guard<std::mutex> lock(mutex);
    logins.erase(std::remove(logins.begin(), logins.end(), h), logins.end());
  };

  const int kRounds = 24;
  for (int round = 0; round < kRounds; ++round) {
    Live next;
    next.page = std::make_unique<PageHarness>();
    next.id = DeviceIdOf(next.page->Send(LoginCommand(1)));
    ASSERT_TRUE(WaitFor(*next.page, 0, 101).isObject());
    next.page->Send(R"({"MainType":151,"Data":{"ID":)" + std::to_string(next.id) + R"(,"Switch":true}})");
    next.login = LoginHandle(next.id);
    {
      std::lock_guard<std::mutex> lock(mutex);
      logins.push_back(next.login);
    }
    live.push_back(std::move(next));
    live.front().page->Pump(std::chrono::milliseconds(3));
    if (live.size() < 3) continue;

    Live old = std::move(live.front());
    live.pop_front();
    switch (round % 3) {
      case 0:  // teardown naming the session
        ASSERT_EQ(old.page->Send(R"({"MainType":4,"Data":{"ID":)" + std::to_string(old.id) + "}}"), "0");
        break;
      case 1:  // logout, then teardown without an ID
        ASSERT_EQ(old.page->Send(R"({"MainType":46,"Data":{"ID":)" + std::to_string(old.id) + "}}"), "0");
        ASSERT_EQ(old.page->Send(R"({"MainType":4})"), "0");
        break;
      default:  // the browser lets the control go without a teardown
        old.page.reset();
        break;
    }
    if (old.page) {
      int last = seq.load();
      old.page->Pump(std::chrono::milliseconds(5));
      EXPECT_LE(HighestSeq(*old.page), last) << "round " << round;
      old.page.reset();
    }
    EXPECT_EQ(Session(old.id), nullptr);
    forget(old.login);
  }
  while (!live.empty()) {
    forget(live.front().login);
    live.pop_front();
  }
  stop = true;
  pusher.join();
  EXPECT_EQ(GetDeviceSessionMap()->Count(), 0u);
  EXPECT_GT(seq.load(), 0);
}

}  // namespace
}  // namespace sessiontest
