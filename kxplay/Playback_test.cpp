// Recorded playback through both libraries, as a playback pane drives them:
// the played time follows the recorded clock, speeds, pause and frame
// step, both ways of seeking, flow control, synchronous groups, the end,
// and the stop contracts.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <list>
#include "kxnet/RecordIndex.h"
#include "kxplay/PlayerTestSupport.h"
#include "platform/MessageQueue.h"
#include "testing/Sanitizers.h"

using namespace kxplaytest;

namespace {

constexpr int64_t kFrameUs = 20000;  // the test recorder films 50 fps

constexpr bool kPaceChecked = !kUnderSanitizer;

// One playback pane's share: a recorded player on its own window that asks
// the record play for data when the player wants it, and counts the frames.
struct Pane {
  HWND window = nullptr;
  KxPlayer player = 0;
  KxHandle play = 0;
  std::atomic<int64_t> taken{0}, refused{0};
  std::atomic<int> ends{0};

  static int Data(const void* frame, int length, void* user) {
    auto* pane = static_cast<Pane*>(user);
    if (KxPlayInputNetFrame(pane->player, frame, length) == KXPLAY_BUFFER_FULL) {
      ++pane->refused;
      return 0;
    }
    ++pane->taken;
    return 1;
  }
  static void Status(int32_t, void*) {}
  int64_t Played() { return KxPlayGetCurPlayedTime(player); }
};

int64_t DayStartUs(int daysAgo) {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return (now - now % 86400 - daysAgo * 86400LL) * 1000000LL;
}

RecordTime TimeOf(int64_t us) { return kxnet::RecordTimeOf(us / 1000000); }

class Playback : public PlayerTest {
 protected:
  void TearDown() override {
    for (Pane& pane : panes) Close(pane);
    if (master) KxPlayDestroyPlayInstance(master);
    PlayerTest::TearDown();
  }
  // A pane playing channel 1 of the test recorder from `beginUs` (the
  // built-in days record 00:00 to 06:00 on every channel).
  Pane& Open(int64_t beginUs, bool start = true, int channel = 1, int32_t type = -1) {
    Pane& pane = panes.emplace_back();
    WindowParams params;
    params.rect = {0, 0, 160, 120};
    pane.window = CreatePlatformWindow(params, [&pane](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      if (m != kPlayerMessage) return 0;
      if (w == KXPLAY_MSG_WANT_DATA && pane.play) KxNetReqRecordData(pane.play);
      if (w == KXPLAY_MSG_END) ++pane.ends;
      return 0;
    });
    pane.player = KxPlayCreatePlayInstance(KXPLAY_RECORDED);
    KxPlaySetCallbackMessage(pane.player, pane.window, kPlayerMessage, &pane);
    KxPlaySetPlayWnd(pane.player, pane.window);
    if (start) KxPlayStartPlay(pane.player);
    KxPlaySetCushionRange(pane.player, 1, 200);
    pane.play = StartPlay(pane, beginUs, channel, type);
    return pane;
  }
  KxHandle StartPlay(Pane& pane, int64_t beginUs, int channel = 1, int32_t type = -1) {
    RecordPlayParam p{};
    p.Channel = static_cast<uint32_t>(channel);
    p.RecordType = type;
    p.Begin = TimeOf(beginUs);
    p.End = p.Begin;
    p.End.Hour = 23;
    p.End.Minute = 59;
    p.End.Second = 59;
    p.DataCallback = &Pane::Data;
    p.StatusCallback = &Pane::Status;
    p.User = &pane;
    return KxNetStartRecordPlayEx(login, &p);
  }
  void Close(Pane& pane) {
    if (pane.play) KxNetStopRecordPlay(&pane.play);
    pane.play = 0;
    if (pane.player) {
      KxPlayStopPlay(pane.player);
      KxPlayDestroyPlayInstance(pane.player);
    }
    pane.player = 0;
    if (pane.window) DestroyWindow(pane.window);
    pane.window = nullptr;
  }
  static bool Wait(const std::function<bool()>& done, int ms = 10000) {
    return PumpUntil(done, std::chrono::milliseconds(ms));
  }
  static void PumpFor(int ms) {
    PumpUntil([] { return false; }, std::chrono::milliseconds(ms));
  }
  // How far the played time moves over `ms` of real time.
  static int64_t Advance(Pane& pane, int ms) {
    const int64_t before = pane.Played();
    PumpFor(ms);
    return pane.Played() - before;
  }

  std::list<Pane> panes;
  KxPlayer master = 0;
};

TEST_F(Playback, PlayedTimeFollowsTheRecordedClock) {
  const int64_t begin = DayStartUs(1) + 3600LL * 1000000;  // 01:00:00 yesterday
  Pane& pane = Open(begin);
  ASSERT_TRUE(Wait([&] { return pane.Played() > 0; }));
  EXPECT_GE(pane.Played(), begin);
  EXPECT_EQ(0, pane.Played() % kFrameUs);  // a picture's own time
  const auto t0 = std::chrono::steady_clock::now();
  const int64_t p0 = pane.Played();
  PumpFor(800);
  const int64_t real =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  if (kPaceChecked) { EXPECT_NEAR(real, pane.Played() - p0, 150000); }
  EXPECT_GT(pane.Played(), p0);
  // What the information call reports is the same picture's time.
  uint8_t info[KXPLAY_FRAME_INFO_SIZE];
  ASSERT_EQ(0, KxPlayGetFrameInfo(pane.player, info));
  EXPECT_NEAR(static_cast<double>(le::U64(info, sizeof info, 24)), static_cast<double>(pane.Played()), 100000);
}

TEST_F(Playback, SpeedsPauseAndFrameStep) {
  Pane& pane = Open(DayStartUs(1) + 7200LL * 1000000);
  ASSERT_TRUE(Wait([&] { return pane.Played() > 0; }));
  struct Case {
    int mode;
    double rate;
  };
  for (Case c : {Case{KXPLAY_MODE_FAST4, 4}, Case{KXPLAY_MODE_SLOW2, 0.5}, Case{KXPLAY_MODE_STEP16, 2},
                 Case{KXPLAY_MODE_NORMAL, 1}}) {
    ASSERT_EQ(0, KxPlaySetPlayMode(pane.player, c.mode, 0));
    PumpFor(150);  // settle
    const double moved = static_cast<double>(Advance(pane, 600));
    if (kPaceChecked) {
      EXPECT_NEAR(c.rate * 600000, moved, c.rate * 600000 * 0.3 + 2 * kFrameUs) << "mode " << c.mode;
    }
    EXPECT_GT(moved, 0) << "mode " << c.mode;
  }
  ASSERT_EQ(0, KxPlaySetPlayMode(pane.player, KXPLAY_MODE_PAUSE, 0));
  // A player that fell behind shows what is due up to the paused clock, then stands.
  ASSERT_TRUE(Wait([&] { return Advance(pane, 150) == 0; }));
  EXPECT_EQ(0, Advance(pane, 300));
  // Each step shows the next picture, one frame span on.
  for (int i = 0; i < 3; ++i) {
    const int64_t before = pane.Played();
    ASSERT_EQ(0, KxPlaySetPlayMode(pane.player, KXPLAY_MODE_STEP, 0));
    ASSERT_TRUE(Wait([&] { return pane.Played() != before; }, 2000));
    EXPECT_EQ(before + kFrameUs, pane.Played());
  }
  EXPECT_EQ(0, Advance(pane, 200));
  ASSERT_EQ(0, KxPlaySetPlayMode(pane.player, KXPLAY_MODE_PAUSE, 0));  // the toggle: on again
  EXPECT_GT(Advance(pane, 300), 150000);
  EXPECT_EQ(-1, KxPlaySetPlayMode(pane.player, 77, 0));
}

TEST_F(Playback, SeekByRepositionAndByRestart) {
  const int64_t day = DayStartUs(1);
  Pane& pane = Open(day + 3600LL * 1000000);
  ASSERT_TRUE(Wait([&] { return pane.Played() > 0; }));
  // Reposition: the pane's way, with the player paused meanwhile.
  const int64_t target = day + 4 * 3600LL * 1000000;
  RecordTime span[2] = {TimeOf(target), TimeOf(target)};
  span[1].Hour = 23;
  KxPlaySetPlayMode(pane.player, KXPLAY_MODE_PAUSE, 0);
  ASSERT_EQ(1, KxNetReposRecordData(pane.play, span));
  KxPlaySetPlayMode(pane.player, KXPLAY_MODE_PAUSE, 0);
  ASSERT_EQ(1, KxNetReplayRecordData(pane.play));
  ASSERT_TRUE(Wait([&] { return pane.Played() >= target; }, 3000));
  EXPECT_LT(pane.Played(), target + 2000000);
  // Restart: stop the play, drop what the player holds, start anew.
  const int64_t back = day + 600LL * 1000000;
  KxNetStopRecordPlay(&pane.play);
  KxPlayClearFrameBuffer(pane.player);
  KxPlayClearTime(pane.player);
  EXPECT_EQ(0, pane.Played());
  pane.play = StartPlay(pane, back);
  ASSERT_TRUE(Wait([&] { return pane.Played() > 0; }, 3000));
  EXPECT_GE(pane.Played(), back);
  EXPECT_LT(pane.Played(), back + 2000000);
}

// The player's buffer fills, the device waits, the player asks once it has
// room: every frame sent is taken once and every picture is shown.
TEST_F(Playback, FlowControlLosesNoFrame) {
  const int64_t end = DayStartUs(1) + 6 * 3600LL * 1000000;  // the night's recording ends at 06:00
  Pane& pane = Open(end - 8 * 1000000, false, 1, 1);         // normal recording only: it ends at 06:00
  // The player starts only once its buffer refused a frame, so the refusal
  // does not depend on how fast this machine sends against how fast it plays.
  ASSERT_TRUE(Wait([&] { return pane.refused.load() > 0; }, 15000));
  KxPlaySetPlayMode(pane.player, KXPLAY_MODE_FAST16, 0);
  KxPlayStartPlay(pane.player);
  ASSERT_TRUE(Wait([&] { return pane.ends > 0; }, 15000));
  int64_t delivered = 0, refused = 0;
  ASSERT_EQ(1, KxNetTestRecordPlayStats(pane.play, &delivered, &refused));
  EXPECT_GT(refused, 0);
  EXPECT_EQ(refused, pane.refused.load());
  EXPECT_EQ(delivered, pane.taken.load());
  EXPECT_EQ(8 * 50 * 2 + 1, delivered);  // pictures, their sound, the end
  uint8_t info[KXPLAY_FRAME_INFO_SIZE];
  KxPlayGetFrameInfo(pane.player, info);
  EXPECT_EQ(8u * 50, le::U32(info, sizeof info, 12));  // every picture decoded
  EXPECT_EQ(end - kFrameUs, pane.Played());
}

// Four panes in one group: their played times stay within two frame
// spans of the master's, at any speed, after a seek, and the master
// reports the end once all four ended.
TEST_F(Playback, FourPanesPlayInSyncAndTheMasterReportsTheEnd) {
  std::vector<HWND> masterWindow(1);
  std::atomic<int> masterEnds{0};
  WindowParams params;
  masterWindow[0] = CreatePlatformWindow(params, [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == kPlayerMessage && w == KXPLAY_MSG_END) ++masterEnds;
    return 0;
  });
  master = KxPlayCreatePlayInstance(KXPLAY_SYNC_MASTER);
  ASSERT_NE(0, master);
  KxPlaySetCallbackMessage(master, masterWindow[0], kPlayerMessage, nullptr);
  const int64_t day = DayStartUs(1);
  const int64_t end = day + 6 * 3600LL * 1000000;
  // Staggered starts: the group waits for the latest and begins together.
  for (int c = 0; c < 4; ++c) {
    Pane& pane = Open(end - 4 * 1000000, false, c, 1);
    ASSERT_EQ(0, KxPlayAddSyncPlayInstance(master, pane.player));
  }
  EXPECT_EQ(0, KxPlayGetCurPlayedTime(master));
  ASSERT_EQ(0, KxPlayStartPlay(master));
  ASSERT_TRUE(Wait([&] {
    for (Pane& pane : panes)
      if (pane.Played() == 0) return false;
    return true;
  }));
  // Each sample: the largest gap of a pane's played time to the master's.
  // Judged by the median sample, so a moment the machine starves the
  // players does not count; the largest sample only has to stay sane.
  auto gaps = [&](int ms) {
    std::vector<int64_t> samples;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      PumpFor(20);
      const int64_t clock = KxPlayGetCurPlayedTime(master);
      int64_t worst = 0;
      for (Pane& pane : panes) worst = std::max<int64_t>(worst, std::llabs(pane.Played() - clock));
      samples.push_back(worst);
    }
    std::sort(samples.begin(), samples.end());
    return std::make_pair(samples[samples.size() / 2], samples.back());
  };
  const auto normal = gaps(800);
  if (kPaceChecked) {
    EXPECT_LT(normal.first, 2 * kFrameUs);
    EXPECT_LT(normal.second, 1000000);
  }
  ASSERT_EQ(0, KxPlaySetPlayMode(master, KXPLAY_MODE_FAST2, 0));
  PumpFor(100);
  const auto fast = gaps(500);
  if (kPaceChecked) {
    EXPECT_LT(fast.first, 2 * 2 * kFrameUs);  // two frame spans of played time at 2x
    EXPECT_LT(fast.second, 1000000);
  }
  ASSERT_EQ(0, KxPlaySetPlayMode(master, KXPLAY_MODE_NORMAL, 0));
  ASSERT_TRUE(Wait([&] { return masterEnds > 0; }, 15000));
  PumpFor(100);
  EXPECT_EQ(1, masterEnds.load());
  for (Pane& pane : panes) EXPECT_EQ(end - kFrameUs, pane.Played());
  DestroyWindow(masterWindow[0]);
}

TEST_F(Playback, GroupCallsCheckTheirPlayers) {
  master = KxPlayCreatePlayInstance(KXPLAY_SYNC_MASTER);
  KxPlayer live = KxPlayCreatePlayInstance(KXPLAY_LIVE);
  KxPlayer recorded = KxPlayCreatePlayInstance(KXPLAY_RECORDED);
  EXPECT_EQ(-1, KxPlayAddSyncPlayInstance(master, live));
  EXPECT_EQ(-1, KxPlayAddSyncPlayInstance(recorded, recorded));
  EXPECT_EQ(-1, KxPlayAddSyncPlayInstance(master, 99999));
  EXPECT_EQ(-1, KxPlayAddSyncPlayInstance(0, recorded));
  EXPECT_EQ(0, KxPlayAddSyncPlayInstance(master, recorded));
  EXPECT_EQ(-1, KxPlayInputNetFrame(master, "x", 1));
  EXPECT_EQ(-1, KxPlaySetPlayMode(master, 77, 0));
  KxPlayDestroyPlayInstance(live);
  KxPlayDestroyPlayInstance(recorded);
}

// Stops and destruction in every order while frames flow: no callback
// reaches a freed pane (run under the thread sanitizer too).
TEST_F(Playback, TeardownInAnyOrderWhilePlaying) {
  const int64_t begin = DayStartUs(1) + 600LL * 1000000;
  for (int round = 0; round < 6; ++round) {
    master = KxPlayCreatePlayInstance(KXPLAY_SYNC_MASTER);
    for (int c = 0; c < 2; ++c) KxPlayAddSyncPlayInstance(master, Open(begin, false, c).player);
    KxPlayStartPlay(master);
    PumpFor(round * 40);
    if (round % 2) {
      KxPlayStopPlay(master);
      KxPlayDestroyPlayInstance(master);
      master = 0;
    } else {
      // A member goes first: the group plays on without it.
      Close(panes.front());
      panes.pop_front();
    }
    for (Pane& pane : panes) Close(pane);
    panes.clear();
    if (master) KxPlayDestroyPlayInstance(master);
    master = 0;
  }
  EXPECT_EQ(0, KxPlayTestPlayerCount());
}

}  // namespace
