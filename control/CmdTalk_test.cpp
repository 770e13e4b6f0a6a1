// Two-way talk through the page: the microphone's sound reaches the device,
// the device's reaches the sink at the page's volume, and every way a
// session ends stops the talk first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "sdk/G711.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"
#include "session/SessionTestUtil.h"
#include "testing/Eventually.h"
#include "testing/SoundTestSupport.h"

namespace sessiontest {
namespace {

class TalkTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    unsetenv("KX_MIC_WAV");
    KxPlayTestForgetSound();
    players = KxPlayTestPlayerCount();
  }
  void TearDown() override {
    unsetenv("KX_MIC_WAV");
    SessionTest::TearDown();
    EXPECT_EQ(KxPlayTestPlayerCount(), players) << "every talk player is destroyed";
  }
  // A device of kind 2 with 4 analog channels (2 with audio) and 8 in all.
  int LoginDevice(PageHarness& page, int n = 1) {
    Json::Value extra(Json::objectValue);
    extra["channels"] = 8;
    extra["deviceInfo"]["ChannelNum"] = 8;
    extra["deviceInfo"]["AnalogChNum"] = 4;
    extra["deviceInfo"]["AudioNum"] = 2;
    extra["deviceInfo"]["TalkMode"] = 4;
    AddDevice(n, 2, extra);
    int id = DeviceIdOf(page.Send(LoginCommand(n)));
    EXPECT_FALSE(WaitFor(page, 0, 101).isNull());
    return id;
  }
  static std::string Talk(int id, int subType, const std::string& more = "") {
    return R"({"MainType":101,"SubType":)" + std::to_string(subType) + R"(,"Data":{"ID":)" + std::to_string(id) + more +
           "}}";
  }
  static int Code(const std::optional<std::string>& answer) {
    Json::Value v = Parse(answer.value_or(""));
    EXPECT_EQ(v["Data"], "null");
    return v["Code"].isInt() ? v["Code"].asInt() : -1;
  }
  static KxNetTestTalk Heard(int n = 1) {
    KxNetTestTalk talk;
    KxNetTestTalkHeard(DeviceAddress(n), kPort, talk);
    return talk;
  }
  static bool WaitHeard(int64_t frames, int n = 1) {
    return Eventually([&] { return Heard(n).heard >= frames; });
  }
  // Waits until the sink has `samples` more of the player's sound than
  // `from`; the peak of its last block.
  static int WaitSound(KxPlayer player, int64_t from, int64_t samples) {
    int64_t got = 0;
    int peak = -1;
    if (Eventually([&] { return KxPlayTestSound(player, &got, &peak) && got >= from + samples; })) return peak;
    return -1;
  }
  static int64_t SoundSoFar(KxPlayer player) {
    int64_t got = 0;
    KxPlayTestSound(player, &got, nullptr);
    return got;
  }
  int players = 0;
};

TEST_F(TalkTest, SoundFlowsBothWaysAtThePagesVolume) {
  const std::string wav = ::testing::TempDir() + "/talk-mic.wav";
  std::vector<int> speech;
  for (int i = 0; i < 1000; ++i) speech.push_back(static_cast<int>(9000 * std::sin(i * 0.37) * std::cos(i * 0.011)));
  wavtest::WriteFile(wav, wavtest::WavBytes(8000, 1, 16, speech));
  setenv("KX_MIC_WAV", wav.c_str(), 1);

  PageHarness page;
  int id = LoginDevice(page);
  ASSERT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":1)"))), 0);
  CDeviceSession* session = Session(id);
  ASSERT_TRUE(session->Talking());
  const KxPlayer player = session->TalkPlayer();
  ASSERT_NE(player, 0);

  // The device hears the file's samples, in order and looped, as A-law.
  ASSERT_TRUE(WaitHeard(30));  // 1.2 s: the file comes round
  KxNetTestTalk heard = Heard();
  EXPECT_EQ(heard.rate, 8000);
  EXPECT_EQ(heard.analogChannelTalk, 1) << "channel 0 has its own audio";
  ASSERT_GE(heard.alaw.size(), speech.size() + 320);
  for (size_t i = 0; i < heard.alaw.size(); ++i)
    ASSERT_EQ(heard.alaw[i], g711::AlawEncode(static_cast<int16_t>(speech[i % speech.size()]))) << i;

  // The sink gets the device's 1 kHz tone: 320 samples a frame, at full level.
  EXPECT_NEAR(WaitSound(player, 0, 640), 8000, 300);
  EXPECT_EQ(SoundSoFar(player) % 320, 0);
  ASSERT_EQ(Code(page.Send(Talk(id, 98, R"(,"Volume":50)"))), 0);
  EXPECT_NEAR(WaitSound(player, SoundSoFar(player), 640), 4000, 150);
  ASSERT_EQ(Code(page.Send(Talk(id, 98, R"(,"Volume":4294967295)"))), 0);
  EXPECT_NEAR(WaitSound(player, SoundSoFar(player), 640), 8000, 300) << "a huge volume is the full one";

  ASSERT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":0)"))), 0);
  EXPECT_FALSE(session->Talking());
  EXPECT_EQ(session->TalkPlayer(), 0);
  EXPECT_EQ(session->TalkHandle(), 0);
  const int64_t heardAtStop = Heard().heard;
  const int64_t soundAtStop = SoundSoFar(player);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(Heard().heard, heardAtStop);
  EXPECT_EQ(SoundSoFar(player), soundAtStop);
  EXPECT_EQ(KxNetTestOpenHandles(), 1) << "the login alone";
}

TEST_F(TalkTest, TargetAndRateOfTheTalk) {
  PageHarness page;
  int id = LoginDevice(page);
  struct Case {
    std::string data;
    int channelTalk, fullTalk, analog, channel, rate;
  } cases[] = {
      {R"(,"Switch":1,"Channel":1)", 0, 0, 1, 1, 8000},
      {R"(,"Switch":1,"Channel":3)", 0, 0, 0, 0, 8000},
      {R"(,"Switch":1,"Channel":5,"fullTalk":1)", 1, 1, 0, 5, 8000},
      {R"(,"Switch":1,"Channel":5,"fullTalk":1,"deviceTalk":2)", 1, 1, 0, 5, 16000},
      {R"(,"Switch":1,"Channel":5,"deviceTalk":1)", 0, 0, 0, 0, 8000},
      {R"(,"Switch":7,"Channel":3,"fullTalk":null)", 0, 0, 0, 0, 8000},
      {R"(,"Switch":1,"Channel":8,"deviceTalk":1)", 0, 0, 0, 0, 8000},
      // Past the device's 8 channels: no route of its own, so the device.
      {R"(,"Switch":1,"Channel":8)", 0, 0, 0, 0, 8000},
      {R"(,"Switch":1,"Channel":8,"deviceTalk":2)", 0, 0, 0, 0, 16000},
      {R"(,"Switch":1,"Channel":256,"fullTalk":1)", 0, 0, 0, 0, 8000},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Code(page.Send(Talk(id, 0, c.data))), 0) << c.data;
    ASSERT_TRUE(WaitHeard(1)) << c.data;
    KxNetTestTalk heard = Heard();
    EXPECT_EQ(heard.channelTalk, c.channelTalk) << c.data;
    EXPECT_EQ(heard.fullTalk, c.fullTalk) << c.data;
    EXPECT_EQ(heard.analogChannelTalk, c.analog) << c.data;
    EXPECT_EQ(heard.channel, c.channel) << c.data;
    EXPECT_EQ(heard.rate, c.rate) << c.data;
    ASSERT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":0)"))), 0);
  }
}

TEST_F(TalkTest, StartsThatChangeNothingAndStartsThatFail) {
  PageHarness page;
  int id = LoginDevice(page);
  const char* start = "KxNetStartDualtalk";
  // Idle: stop and volume answer 0 and touch nothing.
  EXPECT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":0)"))), 0);
  EXPECT_EQ(Code(page.Send(Talk(id, 98, R"(,"Volume":30)"))), 0);
  EXPECT_EQ(Code(page.Send(Talk(id, 7))), 0);
  EXPECT_EQ(Calls("KxNetStopDualtalk").size(), 0u);
  EXPECT_EQ(KxPlayTestPlayerCount(), players);

  // A second start keeps the first talk and its target.
  ASSERT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":1,"Channel":5)"))), 0);
  const KxPlayer player = Session(id)->TalkPlayer();
  EXPECT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":1,"Channel":1)"))), 0);
  EXPECT_EQ(Session(id)->TalkPlayer(), player);
  EXPECT_EQ(Calls(start).size(), 1u);
  ASSERT_TRUE(WaitHeard(1));
  EXPECT_EQ(Heard().channel, 5);
  EXPECT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":0)"))), 0);
  EXPECT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":0)"))), 0);
  EXPECT_EQ(Calls("KxNetStopDualtalk").size(), 1u);

  // No talk player: Code 3, and the device is not asked.
  KxPlayTestFailCreate(KXPLAY_TALK, 1);
  EXPECT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":1)"))), 3);
  EXPECT_EQ(Calls(start).size(), 1u);
  EXPECT_FALSE(Session(id)->Talking());

  // The device refuses: Code 3, and the player is gone again.
  KxNetTestInjectResult(start, 0);
  EXPECT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":1)"))), 3);
  EXPECT_EQ(Calls(start).size(), 2u);
  EXPECT_EQ(Session(id)->TalkPlayer(), 0);
  EXPECT_EQ(KxPlayTestPlayerCount(), players);
  // A negative channel names none: Code 3, as a failed start, before a
  // player is made or the device is asked.
  for (const char* channel : {R"(,"Switch":1,"Channel":-1)", R"(,"Switch":1,"Channel":-8,"deviceTalk":2)"}) {
    EXPECT_EQ(Code(page.Send(Talk(id, 0, channel))), 3) << channel;
    EXPECT_EQ(Calls(start).size(), 2u) << channel;
    EXPECT_EQ(KxPlayTestPlayerCount(), players) << channel;
    EXPECT_FALSE(Session(id)->Talking()) << channel;
  }

  // A device that is gone, or never was: Code 3, nothing started.
  const std::string logout = R"({"MainType":46,"Data":{"ID":)" + std::to_string(id) + "}}";
  page.Send(logout);
  EXPECT_EQ(Code(page.Send(Talk(id, 0, R"(,"Switch":1)"))), 3);
  EXPECT_EQ(Code(page.Send(Talk(id, 98, R"(,"Volume":30)"))), 3);
  EXPECT_EQ(Code(page.Send(Talk(0, 0, R"(,"Switch":1)"))), 3);
  EXPECT_EQ(Code(page.Send(R"({"MainType":101,"SubType":0,"Data":"x"})")), 3);
  EXPECT_EQ(Calls(start).size(), 2u);
  EXPECT_EQ(KxPlayTestPlayerCount(), players);
}

// Every way a session ends stops its talk, network stream first.
TEST_F(TalkTest, EndOfTheSessionStopsTheTalk) {
  enum End { kLogout, kTeardown, kControlGone };
  for (End end : {kLogout, kTeardown, kControlGone}) {
    auto page = std::make_unique<PageHarness>();
    int id = LoginDevice(*page, 1 + static_cast<int>(end));
    ASSERT_EQ(Code(page->Send(Talk(id, 0, R"(,"Switch":1)"))), 0);
    ASSERT_TRUE(WaitHeard(2, 1 + static_cast<int>(end)));
    const std::string ids = R"({"ID":)" + std::to_string(id) + "}";
    if (end == kLogout) page->Send(R"({"MainType":46,"Data":)" + ids + "}");
    if (end == kTeardown) page->Send(R"({"MainType":4,"Data":)" + ids + "}");
    page.reset();
    EXPECT_EQ(Session(id), nullptr) << end;
    EXPECT_EQ(KxPlayTestPlayerCount(), players) << end;
    EXPECT_EQ(KxNetTestOpenHandles(), 0) << end;
    // The network stream stopped before the login and the player.
    std::vector<KxNetTestCall> calls = KxNetTestCalls();
    size_t stopTalk = calls.size(), stopLogin = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name == "KxNetStopDualtalk" && stopTalk == calls.size()) stopTalk = i;
      if (calls[i].name == "KxNetConnectionStop" && stopLogin == calls.size()) stopLogin = i;
    }
    EXPECT_LT(stopTalk, stopLogin) << end;
    KxNetTestReset();
  }
}

// Sessions end, every way, while sound flows both ways (run under TSan).
TEST_F(TalkTest, SessionsEndWhileSoundFlows) {
  for (int round = 0; round < 9; ++round) {
    auto page = std::make_unique<PageHarness>();
    int id = LoginDevice(*page, 1 + round);
    ASSERT_EQ(Code(page->Send(Talk(id, 0, R"(,"Switch":1,"Channel":)" + std::to_string(round % 8) + "}"))), 0);
    // Let a few frames cross, then end while the next are on their way.
    page->Pump(std::chrono::milliseconds(20 + 15 * (round % 4)));
    page->Send(Talk(id, 98, R"(,"Volume":)" + std::to_string(round * 10) + "}"));
    const std::string ids = R"({"ID":)" + std::to_string(id) + "}";
    switch (round % 3) {
      case 0:
        page->Send(R"({"MainType":46,"Data":)" + ids + "}");
        break;
      case 1:
        page->Send(R"({"MainType":4,"Data":)" + ids + "}");
        break;
      default:
        break;  // the control goes with the talk running
    }
    page.reset();
    ASSERT_EQ(KxNetTestOpenHandles(), 0) << round;
    ASSERT_EQ(KxPlayTestPlayerCount(), players) << round;
  }
}

}  // namespace
}  // namespace sessiontest
