// Synchronous playback through the page: four panes on one master clock, the
// end of the recording as the manager's event, the second start and the
// stop, the master that cannot be made, and teardown while everything plays.
#include <gtest/gtest.h>

#include <algorithm>

#include "video/PlaybackTestSupport.h"

namespace {

using namespace playbacktest;

class SyncPlayback : public PlaybackTest {};

TEST_F(SyncPlayback, FourPanesKeepOneClock) {
  Open();
  UseTestClock();
  EXPECT_EQ(Start("[0,1,2,3]", true),
            R"({"Code":0,"Data":[{"Channel":0,"Code":0},{"Channel":1,"Code":0},{"Channel":2,"Code":0},)"
            R"({"Channel":3,"Code":0}]})");
  ASSERT_NE(Dlg().SyncPlayer(), 0);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(PlayedPast(i, At(10, 0, 1))) << i;
  // Sampled over a second of play, a frame at a time, once every pane has
  // played what fell due: every pane within a frame of the master.
  std::int64_t worst = 0;
  for (int frame = 0; frame < kFps; ++frame) {
    const std::int64_t before = KxPlayGetCurPlayedTime(Dlg().SyncPlayer());
    ASSERT_TRUE(Play(1000 / kFps,
                     [&](std::int64_t movedUs) {
                       for (int i = 0; i < 4; ++i)
                         if (Played(i) <= before + movedUs - kFrameUs) return false;
                       return true;
                     }))
        << "frame " << frame;
    const std::int64_t master = KxPlayGetCurPlayedTime(Dlg().SyncPlayer());
    for (int i = 0; i < 4; ++i) worst = std::max<std::int64_t>(worst, std::llabs(Played(i) - master));
  }
  EXPECT_LE(worst, kFrameUs);

  // A second start while it runs: Code 0, nothing changes.
  const KxPlayer master = Dlg().SyncPlayer();
  EXPECT_EQ(Start("[0]", false), R"({"Code":0,"Data":"null"})");
  EXPECT_EQ(Dlg().SyncPlayer(), master);

  // The played time answers from the master, rounded to the second.
  const std::string time = Send(R"({"MainType":75,"SubType":83,"Data":{"Channel":2}})");
  EXPECT_NE(time.find(R"("chn":2,"date":{"hours":10,"minutes":0,)"), std::string::npos) << time;

  // A seek moves every pane.
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":84,"Data":{"Year":2026,"Month":12,"Day":1,"Hour":10,"Minute":30}})"), "0");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(PlayedPast(i, At(10, 30, 0))) << i;

  // Stopping names one pane and stops them all.
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":77,"Data":{"chnArr":[0]}})"), R"({"Code":0,"Data":"null"})");
  EXPECT_EQ(Dlg().SyncPlayer(), 0);
  EXPECT_FALSE(Dlg().Synchronous());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Pane(i).Stream().player, 0) << i;
  EXPECT_EQ(KxPlayTestPlayerCount(), 0);
}

TEST_F(SyncPlayback, EndOfRecordingIsTheManagersEvent) {
  Open(0, "10:00:02");
  Start("[0,1]", true);
  const Json::Value end = WaitFor(*page, 2, 11, 1, std::chrono::seconds(10));
  ASSERT_TRUE(end.isObject()) << "the end of the recording";
  EXPECT_EQ(end["Data"]["Channel"], -1);
  page->Pump(std::chrono::milliseconds(200));
  // Once, from the master; the synchronous panes report nothing themselves.
  EXPECT_EQ(EventsOf(*page, 2, 11).size(), 1u);
}

TEST_F(SyncPlayback, MasterThatCannotBeMadeStartsNothing) {
  Open();
  KxPlayTestFailCreate(KXPLAY_SYNC_MASTER, 1);
  EXPECT_EQ(Start("[0,1]", true), R"({"Code":3,"Data":"null"})");
  EXPECT_EQ(Dlg().SyncPlayer(), 0);
  EXPECT_EQ(Pane(0).Stream().player, 0);
  EXPECT_EQ(KxPlayTestPlayerCount(), 0);
  // The next start works.
  EXPECT_EQ(Start("[0]", true), R"({"Code":0,"Data":[{"Channel":0,"Code":0}]})");
}

TEST_F(SyncPlayback, OnlyPanesWithAPlayerJoin) {
  Open();
  // Pane 1 gets no player: it answers 3 and the others play on one clock.
  KxPlayTestFailCreate(KXPLAY_RECORDED, 1);
  const std::string answer = Start("[1,2]", true);
  EXPECT_EQ(answer, R"({"Code":0,"Data":[{"Channel":1,"Code":3},{"Channel":2,"Code":0}]})");
  EXPECT_TRUE(PlayedPast(2, At(10, 0, 0)));
}

// While synchronous, a stop ends everything whatever its list names; a speed
// still needs panes that exist.
TEST_F(SyncPlayback, StopTakesAnyListSpeedsDoNot) {
  Open();
  Start("[0,1]", true);
  ASSERT_NE(Dlg().SyncPlayer(), 0);
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":81,"Data":{"modeArr":[18],"chnArr":[0,9]}})"), "-1");
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":81,"Data":{"modeArr":[],"chnArr":[0]}})"), "-1");
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":81,"Data":{"modeArr":[18],"chnArr":[0,1]}})"), "0");
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":77,"Data":{"chnArr":{"x":9}}})"), R"({"Code":0,"Data":"null"})");
  EXPECT_EQ(Dlg().SyncPlayer(), 0);
  EXPECT_FALSE(Dlg().Synchronous());
  EXPECT_EQ(KxPlayTestPlayerCount(), 0);
  EXPECT_EQ(Send(R"({"MainType":75,"SubType":77,"Data":{"chnArr":{"x":9}}})"), "-1") << "nothing synchronous now";
}

// Teardown in every state, repeatedly: no stream, status or player callback
// may reach a pane or a manager that is gone (run under ThreadSanitizer).
TEST_F(SyncPlayback, TeardownWhilePlaying) {
  Open();
  for (int round = 0; round < 6; ++round) {
    if (round % 2) Start("[0,1,2,3]", true);
    else Start("[0,2]", false);
    page->Pump(std::chrono::milliseconds(round * 40));
    if (round % 3 == 0)
      Send(R"({"MainType":75,"SubType":84,"Data":{"Year":2026,"Month":12,"Day":1,"Hour":10,"Minute":5}})");
    EXPECT_EQ(Send(R"({"MainType":4,"Data":{}})"), "0");
    EXPECT_EQ(KxPlayTestPlayerCount(), 0) << round;
    page.reset();
    page = std::make_unique<PageHarness>(RECT{0, 0, 640, 480});
    deviceId = DeviceIdOf(page->Send(LoginCommand(1)));
    ASSERT_TRUE(WaitFor(*page, 0, 101).isObject());
    Send(R"({"MainType":62,"SubType":69,"Data":{"Playback":{"videoNums":4,"showMode":1}}})");
    Send(R"({"MainType":75,"SubType":13,"Data":{"ID":)" + std::to_string(deviceId) +
         R"(,"RecordType":0,"RecordTime":{"Year":2026,"Month":12,"Day":1},"chnArr":[0,1,2,3]}})");
    ASSERT_TRUE(WaitFor(*page, 2, 13).isObject());
  }
  // A page that goes without the teardown command stops its playback too.
  Start("[0,1,2,3]", true);
  page->Pump(std::chrono::milliseconds(60));
  page.reset();
  EXPECT_EQ(KxPlayTestPlayerCount(), 0);
}

}  // namespace
