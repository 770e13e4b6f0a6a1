// Recorded playback through both libraries, as a playback pane drives them:
// the played time follows the recorded clock, speeds, pause and frame
// step, both ways of seeking, flow control, synchronous groups, the end,
// and the stop contracts.
//
// The players pace on a test clock that the tests move. Between moves the
// clock stands, so what is due is fixed and a test waits (in real time, only
// as a guard) until the players have played it: pace checks are exact, in
// every build, however slow the machine. The record plays are pulled by the
// players (flow control), so the tests hold whether the simulated devices
// take their turns by the real or the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <list>
#include "kxnet/RecordIndex.h"
#include "kxplay/PlayerTestSupport.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "sdk/KxFrame.h"

using namespace kxplaytest;

namespace {

constexpr int64_t kFrameUs = 20000;  // the test recorder films 50 fps
constexpr auto kFrame = std::chrono::milliseconds(20);
// A pace check moves on only while the player holds this much beyond what
// is due, so a device that falls behind never starves it.
constexpr int64_t kAheadUs = 500000;

// One playback pane's share: a recorded player on its own window that asks
// the record play for data when the player wants it, and counts the frames.
struct Pane {
  HWND window = nullptr;
  KxPlayer player = 0;
  KxHandle play = 0;
  std::atomic<int64_t> taken{0}, refused{0};
  std::atomic<int64_t> refusedWhenAsked{0};
  std::atomic<int64_t> lastPictureUs{0};  // the latest picture taken
  std::atomic<bool> endTaken{false};
  std::atomic<int> ends{0};

  static int Data(const void* frame, int length, void* user) {
    auto* pane = static_cast<Pane*>(user);
    if (KxPlayInputNetFrame(pane->player, frame, length) == KXPLAY_BUFFER_FULL) {
      ++pane->refused;
      return 0;
    }
    kxframe::Header h;
    if (kxframe::Parse(frame, length, h)) {
      if (h.kind == kxframe::kVideo) pane->lastPictureUs = static_cast<int64_t>(h.timestampUs);
      if (h.kind == kxframe::kEnd) pane->endTaken = true;
    }
    ++pane->taken;
    return 1;
  }
  static void Status(int32_t, void*) {}
  int64_t Played() { return KxPlayGetCurPlayedTime(player); }
  // The record play waits on a refusal the player has not asked past yet
  // (the player's buffer is full), or sent the end: no device turn is due.
  bool Stocked() const { return refused > refusedWhenAsked || endTaken; }
  // The player holds frames well beyond `us`, or the whole rest.
  bool HoldsPast(int64_t us) const { return Stocked() || lastPictureUs >= us + kAheadUs; }
};

int64_t DayStartUs(int daysAgo) {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return (now - now % 86400 - daysAgo * 86400LL) * 1000000LL;
}

RecordTime TimeOf(int64_t us) { return kxnet::RecordTimeOf(us / 1000000); }

class Playback : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SetClock(clock);
  }
  void TearDown() override {
    for (Pane& pane : panes) Close(pane);
    if (master) KxPlayDestroyPlayInstance(master);
    PlayerTest::TearDown();
    SetClock(nullptr);
  }
  // A pane playing channel 1 of the test recorder from `beginUs` (the
  // built-in days record 00:00 to 06:00 on every channel).
  Pane& Open(int64_t beginUs, bool start = true, int channel = 1, int32_t type = -1) {
    Pane& pane = panes.emplace_back();
    WindowParams params;
    params.rect = {0, 0, 160, 120};
    pane.window = CreatePlatformWindow(params, [&pane](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      if (m != kPlayerMessage) return 0;
      if (w == KXPLAY_MSG_WANT_DATA && pane.play) {
        pane.refusedWhenAsked = pane.refused.load();
        KxNetReqRecordData(pane.play);
      }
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
    pane.lastPictureUs = 0;
    pane.endTaken = false;
    pane.refusedWhenAsked = pane.refused.load();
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
  // Waits in real time, the clock standing; the time-out is only a guard.
  static bool Wait(const std::function<bool()>& done) { return PumpUntil(done, std::chrono::seconds(30)); }
  static void PumpPosted() {
    PumpUntil([] { return true; }, std::chrono::milliseconds(0));
  }
  // Waits for `done` where the time taken is not checked (starting, filling,
  // seeking, the end), moving the clock on to the next time a thread waits
  // for (at most a frame span) whenever all is quiet: each of the `players`
  // running sleeps on the clock, and every device has stocked its player or
  // itself waits on the clock. So the clock never runs ahead of the players
  // or of devices that pace in real time.
  bool Drive(const std::function<bool()>& done, int players = -1) {
    const size_t threads = players < 0 ? panes.size() : static_cast<size_t>(players);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!PumpUntil(done, std::chrono::milliseconds(1))) {
      if (std::chrono::steady_clock::now() > guard) return false;
      const size_t sleepers = clock->Sleepers();
      if (sleepers < threads || (sleepers == threads && !AllStocked())) continue;
      const ClockTime next = std::min(clock->NextDeadline(), clock->Now() + kFrame);
      if (next > clock->Now()) clock->AdvanceTo(next);
      else clock->Advance(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool AllStocked() {
    return std::all_of(panes.begin(), panes.end(), [](const Pane& p) { return p.Stocked(); });
  }
  // Fills every pane's buffer, then waits until each player played what is
  // due by the standing clock (its thread sleeps on the clock).
  bool Settle() {
    return Drive([&] { return AllStocked(); }) &&
           Wait([&] { return AllStocked() && clock->Sleepers() >= panes.size(); });
  }
  // Moves the clock `ms` in steps that are whole frame spans of played
  // time; after each, the pane must have played exactly what is due.
  void Pace(Pane& pane, int ms, double rate) {
    ASSERT_TRUE(Settle());
    const int64_t start = pane.Played();
    const int stepMs = static_cast<int>(kFrame.count() * std::max(1.0, 1 / rate));
    for (int moved = stepMs; moved <= ms; moved += stepMs) {
      clock->Advance(std::chrono::milliseconds(stepMs));
      const int64_t due = start + std::llround(moved * 1000 * rate);
      ASSERT_TRUE(Wait([&] { return pane.Played() >= due && pane.HoldsPast(due); }))
          << "rate " << rate << " after " << moved << " ms: played " << pane.Played() - start;
      ASSERT_EQ(due, pane.Played()) << "rate " << rate << " after " << moved << " ms";
    }
  }
  // Whether the played time stands while the clock moves well past any
  // time a paused player waits for.
  bool Stands(Pane& pane) {
    if (!Settle()) return false;
    const int64_t before = pane.Played();
    clock->Advance(std::chrono::milliseconds(1500));
    return Settle() && pane.Played() == before;
  }

  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  std::list<Pane> panes;
  KxPlayer master = 0;
};

TEST_F(Playback, PlayedTimeFollowsTheRecordedClock) {
  const int64_t begin = DayStartUs(1) + 3600LL * 1000000;  // 01:00:00 yesterday
  Pane& pane = Open(begin);
  ASSERT_TRUE(Drive([&] { return pane.Played() > 0; }));
  EXPECT_GE(pane.Played(), begin);
  EXPECT_EQ(0, pane.Played() % kFrameUs);  // a picture's own time
  Pace(pane, 800, 1);
  // What the information call reports is the same picture's time.
  uint8_t info[KXPLAY_FRAME_INFO_SIZE];
  ASSERT_EQ(0, KxPlayGetFrameInfo(pane.player, info));
  EXPECT_EQ(static_cast<uint64_t>(pane.Played()), le::U64(info, sizeof info, 24));
}

TEST_F(Playback, SpeedsPauseAndFrameStep) {
  Pane& pane = Open(DayStartUs(1) + 7200LL * 1000000);
  ASSERT_TRUE(Drive([&] { return pane.Played() > 0; }));
  struct Case {
    int mode;
    double rate;
  };
  for (Case c : {Case{KXPLAY_MODE_FAST4, 4}, Case{KXPLAY_MODE_SLOW2, 0.5}, Case{KXPLAY_MODE_STEP16, 2},
                 Case{KXPLAY_MODE_NORMAL, 1}}) {
    ASSERT_EQ(0, KxPlaySetPlayMode(pane.player, c.mode, 0));
    Pace(pane, 600, c.rate);
  }
  ASSERT_EQ(0, KxPlaySetPlayMode(pane.player, KXPLAY_MODE_PAUSE, 0));
  // Paused, the player shows what is due up to the paused clock, then stands.
  EXPECT_TRUE(Stands(pane));
  // Each step shows the next picture, one frame span on.
  for (int i = 0; i < 3; ++i) {
    const int64_t before = pane.Played();
    ASSERT_EQ(0, KxPlaySetPlayMode(pane.player, KXPLAY_MODE_STEP, 0));
    ASSERT_TRUE(Wait([&] { return pane.Played() != before; }));
    EXPECT_EQ(before + kFrameUs, pane.Played());
  }
  EXPECT_TRUE(Stands(pane));
  ASSERT_EQ(0, KxPlaySetPlayMode(pane.player, KXPLAY_MODE_PAUSE, 0));  // the toggle: on again
  Pace(pane, 300, 1);
  EXPECT_EQ(-1, KxPlaySetPlayMode(pane.player, 77, 0));
}

TEST_F(Playback, SeekByRepositionAndByRestart) {
  const int64_t day = DayStartUs(1);
  Pane& pane = Open(day + 3600LL * 1000000);
  ASSERT_TRUE(Drive([&] { return pane.Played() > 0; }));
  // Reposition: the pane's way, with the player paused meanwhile.
  const int64_t target = day + 4 * 3600LL * 1000000;
  RecordTime span[2] = {TimeOf(target), TimeOf(target)};
  span[1].Hour = 23;
  KxPlaySetPlayMode(pane.player, KXPLAY_MODE_PAUSE, 0);
  ASSERT_EQ(1, KxNetReposRecordData(pane.play, span));
  KxPlaySetPlayMode(pane.player, KXPLAY_MODE_PAUSE, 0);
  ASSERT_EQ(1, KxNetReplayRecordData(pane.play));
  ASSERT_TRUE(Drive([&] { return pane.Played() >= target; }));
  EXPECT_LT(pane.Played(), target + 2000000);
  // Restart: stop the play, drop what the player holds, start anew.
  const int64_t back = day + 600LL * 1000000;
  KxNetStopRecordPlay(&pane.play);
  KxPlayClearFrameBuffer(pane.player);
  KxPlayClearTime(pane.player);
  EXPECT_EQ(0, pane.Played());
  pane.play = StartPlay(pane, back);
  ASSERT_TRUE(Drive([&] { return pane.Played() > 0; }));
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
  ASSERT_TRUE(Drive([&] { return pane.refused.load() > 0; }, 0));
  KxPlaySetPlayMode(pane.player, KXPLAY_MODE_FAST16, 0);
  KxPlayStartPlay(pane.player);
  ASSERT_TRUE(Drive([&] { return pane.ends > 0; }));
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

// Four panes in one group: each shows exactly the picture due by the
// master's clock, at any speed, and the master reports the end once all
// four ended.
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
  ASSERT_TRUE(
      Drive([&] { return std::all_of(panes.begin(), panes.end(), [](Pane& pane) { return pane.Played() > 0; }); }));
  // The master's clock moves exactly with the test clock while every pane
  // keeps up; after each step every pane shows the last picture due by it.
  // Steps are half a frame span: the clock waits for a pane whose frame has
  // been due for longer, and a pane takes its frame only after the step.
  auto inStep = [&](int ms, double rate) {
    // A device that lags the clock while it moves freely can make the group
    // jump back to it: first every pane is stocked and shows what is due.
    ASSERT_TRUE(Drive([&] {
      const int64_t now = KxPlayGetCurPlayedTime(master);
      return AllStocked() && clock->Settled() &&
             std::all_of(panes.begin(), panes.end(), [&](Pane& pane) { return pane.Played() == now - now % kFrameUs; });
    }));
    const int64_t start = KxPlayGetCurPlayedTime(master);
    for (int moved = 10; moved <= ms; moved += 10) {
      clock->Advance(kFrame / 2);
      const int64_t now = KxPlayGetCurPlayedTime(master);
      ASSERT_EQ(start + std::llround(moved * 1000 * rate), now) << "rate " << rate;
      const int64_t due = now - now % kFrameUs;
      ASSERT_TRUE(Wait([&] {
        return clock->Settled() && std::all_of(panes.begin(), panes.end(),
                                               [&](Pane& pane) { return pane.Played() >= due && pane.HoldsPast(due); });
      })) << "rate "
          << rate << " after " << moved << " ms";
      for (Pane& pane : panes) ASSERT_EQ(due, pane.Played()) << "rate " << rate << " after " << moved << " ms";
    }
  };
  inStep(800, 1);
  ASSERT_EQ(0, KxPlaySetPlayMode(master, KXPLAY_MODE_FAST2, 0));
  inStep(500, 2);
  ASSERT_EQ(0, KxPlaySetPlayMode(master, KXPLAY_MODE_NORMAL, 0));
  ASSERT_TRUE(Drive([&] { return masterEnds > 0; }));
  // Every member ended before the end was posted: no second one follows.
  PumpPosted();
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
    // Frames flow for a while that differs from round to round.
    for (int i = 0; i < round * 2; ++i) {
      clock->Advance(kFrame);
      PumpPosted();
    }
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
