// A page logged in to a small simulated recorder with an hour of recording
// on 2026-12-01 from 10:00:00 on its four channels (quick streams: 160 x 120,
// 25 fps, a key frame every 5), a playback manager of four panes, and a day
// search that gave pane i channel i.
#pragma once
#include <ctime>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "sdk/KxPlayTest.h"
#include "session/SessionTestUtil.h"
#include "testing/ClockSteps.h"
#include "video/BasicVideoDlg.h"
#include "video/PlayBackDlg.h"

namespace playbacktest {

using namespace sessiontest;

constexpr int kFps = 25;
constexpr std::int64_t kFrameUs = 1000000 / kFps;

// Microseconds since 1970 of 2026-12-01 at the given time, UTC.
inline std::int64_t At(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 1;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return static_cast<std::int64_t>(timegm(&t)) * 1000000;
}

class PlaybackTest : public SessionTest {
 protected:
  // `kind`: the device's playback-control kind (device information byte 282).
  void Open(int kind = 0, const std::string& recordEnd = "11:00:00") {
    KxPlayTestForgetPictures();
    AddDevice(1, 4,
              Parse(R"({"streams":[{"width":160,"height":120,"fps":25,"gop":5},
                                     {"width":96,"height":64,"fps":25,"gop":5}],
                          "deviceInfoFields":[{"at":282,"u8":)" +
                    std::to_string(kind) + R"(}],
                          "records":{"days":0,"segments":[{"begin":"2026-12-01 10:00:00",
                                                           "end":"2026-12-01 )" +
                    recordEnd + R"(","type":1}]}})"));
    page = std::make_unique<PageHarness>(RECT{0, 0, 640, 480});
    deviceId = DeviceIdOf(page->Send(LoginCommand(1)));
    ASSERT_NE(0, deviceId);
    ASSERT_TRUE(WaitFor(*page, 0, 101).isObject()) << "logged in";
    Send(R"({"MainType":62,"SubType":69,"Data":{"Playback":{"videoNums":4,"showMode":1}}})");
    Send(R"({"MainType":32,"SubType":2})");
    Send(R"({"MainType":75,"SubType":13,"Data":{"ID":)" + std::to_string(deviceId) +
         R"(,"RecordType":0,"RecordTime":{"Year":2026,"Month":12,"Day":1},"chnArr":[0,1,2,3]}})");
    ASSERT_TRUE(WaitFor(*page, 2, 13).isObject()) << "day searched";
    page->Events().clear();
  }
  void TearDown() override {
    page.reset();
    EXPECT_EQ(0, KxPlayTestPlayerCount());
    SessionTest::TearDown();
    if (clock) SetClock(m_previousClock);
  }
  // From here on the players and the device's streams go by a test clock
  // that moves only as the test moves it: what is due is fixed, so a test
  // waits until it was played and checks the pace exactly, however slow
  // the machine.
  void UseTestClock() {
    clock = std::make_shared<TestClock>();
    m_previousClock = SetClock(clock);
  }

  std::string Send(const std::string& json) {
    // Answers end with the writer's line feed.
    std::string answer = page->Send(json).value_or("<null>");
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }
  // Starts panes from 2026-12-01 at h:m:s.
  std::string Start(const std::string& panes, bool synchronous, int h = 10, int m = 0, int s = 0) {
    return Send(R"({"MainType":75,"SubType":76,"Data":{"ID":)" + std::to_string(deviceId) + R"(,"chnArr":)" + panes +
                R"(,"synchronous":)" + (synchronous ? "true" : "false") +
                R"(,"date":{"Year":2026,"Month":12,"Day":1,"Hour":)" + std::to_string(h) + R"(,"Minute":)" +
                std::to_string(m) + R"(,"Second":)" + std::to_string(s) + "}}}");
  }
  CPlayBackDlg& Dlg() { return *page->Ctrl()->m_pPlayBackDlg; }
  CBasicVideoDlg& Pane(int i) { return *Dlg().Pane(i); }
  std::int64_t Played(int i) { return KxPlayGetCurPlayedTime(Pane(i).Stream().player); }
  // Pumps until pane i has played past `us`; on a test clock the clock
  // moves on meanwhile.
  bool PlayedPast(int i, std::int64_t us, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (clock) return clocksteps::AdvanceUntil(*clock, [&] { return Played(i) > us; });
    return PumpUntil([&] { return Played(i) > us; }, timeout);
  }
  // On the test clock: moves it on by `ms`, then waits, the clock standing,
  // until `caughtUp` holds of the time it moved (real time only guards
  // against a hang). A player holds about a second of recording: a stretch
  // asks for no more, as its device's turns go by the clock too.
  bool Play(int ms, const std::function<bool(std::int64_t movedUs)>& caughtUp) {
    return clocksteps::AdvanceBy(*clock, std::chrono::milliseconds(ms)) &&
           PumpUntil([&] { return caughtUp(std::int64_t{ms} * 1000); }, std::chrono::seconds(60));
  }

  std::unique_ptr<PageHarness> page;
  int deviceId = 0;
  std::shared_ptr<TestClock> clock;  // null: the real clock

 private:
  std::shared_ptr<Clock> m_previousClock;
};

}  // namespace playbacktest
