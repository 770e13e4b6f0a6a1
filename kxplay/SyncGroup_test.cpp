// A synchronous group's clock waits for a member that is held up, so no
// member falls behind the others by more than the frame it shows.
#include "kxplay/SyncGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include "kxplay/JitterBuffer.h"
#include "kxplay/SeekGate.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/WindowTree.h"

namespace {

using std::chrono::milliseconds;
constexpr uint64_t kFrame = 40000;  // 25 fps
constexpr uint64_t kStart = 1000000000;

// Whether a frame is due, for members that keep within kCatchUp of the
// clock: told to skip, it is not due.
bool DueAt(kxplay::SyncGroup& group, KxPlayer member, uint64_t us, ClockTime now) {
  ClockTime wake;
  uint64_t behindTo = 0;
  return group.Due(member, us, 25, now, wake, behindTo);
}

class SyncClock : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = SetClock(clock);
    t0 = clock->Now();
    group.Join(kFast);
    group.Join(kSlow);
    group.Start();
    // Both hold their first frame: the clock starts there, and it is due.
    ASSERT_FALSE(DueAt(group, kFast, kStart, t0));  // the other holds nothing yet
    ASSERT_TRUE(DueAt(group, kSlow, kStart, t0));
    ASSERT_TRUE(DueAt(group, kFast, kStart, t0));
  }
  void TearDown() override { SetClock(previous); }
  bool Due(KxPlayer member, uint64_t us, int atMs) {
    clock->AdvanceTo(t0 + milliseconds(atMs));
    return DueAt(group, member, us, t0 + milliseconds(atMs));
  }
  void Moved(KxPlayer member, int atMs) {
    clock->AdvanceTo(t0 + milliseconds(atMs));
    group.Moved(member);
  }

  static constexpr KxPlayer kFast = 1, kSlow = 2;
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  std::shared_ptr<Clock> previous;
  kxplay::SyncGroup group;
  ClockTime t0;
};

TEST_F(SyncClock, AMemberHeldUpHoldsTheClockForAll) {
  // Both showed their first picture and wait for their second.
  EXPECT_FALSE(Due(kSlow, kStart + kFrame, 10));
  EXPECT_TRUE(Due(kFast, kStart + kFrame, 40));
  // The slow one is held up before it takes its second frame: the clock
  // stands half a frame past that frame, so the fast one's third is not due
  // however long that lasts.
  EXPECT_FALSE(Due(kFast, kStart + 2 * kFrame, 80));
  EXPECT_FALSE(Due(kFast, kStart + 2 * kFrame, 1000));
  // Once it takes it, the clock runs on from where it stood.
  EXPECT_TRUE(Due(kSlow, kStart + kFrame, 1000));
  EXPECT_FALSE(Due(kSlow, kStart + 2 * kFrame, 1000));
  EXPECT_FALSE(Due(kFast, kStart + 2 * kFrame, 1010));
  EXPECT_TRUE(Due(kFast, kStart + 2 * kFrame, 1020));
  EXPECT_TRUE(Due(kSlow, kStart + 2 * kFrame, 1020));
}

TEST_F(SyncClock, AMemberThatRanDryHoldsItAWhileAndOneThatEndedNot) {
  group.Empty(kSlow, t0 + milliseconds(10));
  EXPECT_FALSE(Due(kFast, kStart + kFrame, 2000));
  // The wait is over: the clock runs on from where it stood.
  EXPECT_TRUE(Due(kFast, kStart + kFrame, 3010));
  EXPECT_FALSE(Due(kFast, kStart + 2 * kFrame, 3010));
  EXPECT_TRUE(Due(kFast, kStart + 2 * kFrame, 3030));
  // Frames again, behind the clock: it stands for them until they are played.
  EXPECT_TRUE(Due(kSlow, kStart + kFrame, 3030));
  EXPECT_FALSE(Due(kFast, kStart + 3 * kFrame, 3100));
  group.Ended(kSlow);
  EXPECT_TRUE(Due(kFast, kStart + 3 * kFrame, 3140));
}

TEST_F(SyncClock, AMemberCatchingUpThatRunsDryAgainHoldsTheClockOnlyAWhile) {
  // The slow one ran dry; past the wait the other played on, 1.5 s.
  group.Empty(kSlow, t0 + milliseconds(10));
  EXPECT_FALSE(Due(kFast, kStart + kFrame, 3000));
  EXPECT_TRUE(Due(kFast, kStart + 37 * kFrame, 4500));
  // Its frames come again from where it stopped: due at once, while the
  // clock stands for it,
  EXPECT_TRUE(Due(kSlow, kStart + kFrame, 4500));
  EXPECT_FALSE(Due(kFast, kStart + 38 * kFrame, 4600));
  // also while its buffer is empty again for a moment,
  group.Empty(kSlow, t0 + milliseconds(4600));
  EXPECT_FALSE(Due(kFast, kStart + 38 * kFrame, 7500));
  // but not once its stream has stalled again for longer.
  EXPECT_TRUE(Due(kFast, kStart + 38 * kFrame, 7640));
}

TEST_F(SyncClock, AMemberFarBehindSkipsToTheClockWhichRunsOn) {
  group.Empty(kSlow, t0 + milliseconds(10));
  EXPECT_TRUE(Due(kFast, kStart + 125 * kFrame, 5000));
  // 5 s behind: it is told where the clock is, and the clock does not wait.
  ClockTime wake;
  uint64_t behindTo = 0;
  EXPECT_FALSE(group.Due(kSlow, kStart + kFrame, 25, t0 + milliseconds(5000), wake, behindTo));
  EXPECT_GE(behindTo, kStart + 125 * kFrame);
  EXPECT_LT(behindTo, kStart + 126 * kFrame);
  EXPECT_TRUE(Due(kFast, kStart + 126 * kFrame, 5040));
  // Its newest key frame at or before that plays at once; the others wait
  // for it only within kCatchUp.
  EXPECT_TRUE(Due(kSlow, kStart + 100 * kFrame, 5040));
  EXPECT_FALSE(Due(kFast, kStart + 127 * kFrame, 5080));
}

TEST_F(SyncClock, ASeekGathersTheMembersAtTheNewPlaceHoweverLongItPlayedBefore) {
  for (const auto& [atMs, back] : {std::pair{10000, kStart - 5000000}, std::pair{20000, kStart - 10000000}}) {
    const uint64_t before = group.NowUs();
    // The first member with frames of the new place waits for the other,
    // whose frames of the place it leaves are shown no more; the played time
    // stays where it was meanwhile.
    Moved(kFast, atMs);
    EXPECT_FALSE(Due(kFast, back, atMs));
    EXPECT_FALSE(Due(kSlow, kStart + 1000 * kFrame, atMs + 5)) << "a picture of the place left";
    EXPECT_EQ(before, group.NowUs());
    // Once it moved too and holds frames, the clock starts at the new place.
    Moved(kSlow, atMs + 10);
    EXPECT_TRUE(Due(kSlow, back, atMs + 10));
    EXPECT_TRUE(Due(kFast, back, atMs + 10));
    EXPECT_EQ(back, group.NowUs());
    EXPECT_FALSE(Due(kSlow, back + kFrame, atMs + 10));
    EXPECT_TRUE(Due(kFast, back + kFrame, atMs + 50));
    EXPECT_TRUE(Due(kSlow, back + kFrame, atMs + 50));
  }
}

// The last member that played goes (its pane closed) after the others
// ended: the group ends, once.
TEST_F(SyncClock, TheLastMemberThatPlaysLeavingEndsTheGroup) {
  constexpr UINT kEndMessage = 0x404;
  int ends = 0;
  WindowParams params;
  params.rect = {0, 0, 10, 10};
  HWND window = CreatePlatformWindow(params, [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == kEndMessage && w == KXPLAY_MSG_END) ++ends;
    return 0;
  });
  ASSERT_NE(nullptr, window);
  group.SetMessage(window, kEndMessage, nullptr);
  group.Ended(kFast);
  PumpMessages();
  EXPECT_EQ(0, ends);
  group.Leave(kSlow);
  PumpMessages();
  EXPECT_EQ(1, ends);
  group.Leave(kFast);
  PumpMessages();
  EXPECT_EQ(1, ends);
  DestroyWindow(window);
}

// At 16x the clock runs up to eight frames past the slowest member's next
// frame, and the played time up to a frame past the newest frame held: when
// the member that holds it goes (its pane closed), the played time stays.
TEST_F(SyncClock, ThePlayedTimeStaysWhenTheMemberFurthestOnLeaves) {
  ASSERT_TRUE(group.SetMode(KXPLAY_MODE_FAST16));
  EXPECT_FALSE(Due(kSlow, kStart + kFrame, 0));
  EXPECT_FALSE(Due(kFast, kStart + 10 * kFrame, 0));
  clock->AdvanceTo(t0 + milliseconds(100));
  const uint64_t before = group.NowUs();
  ASSERT_GT(before, kStart + 2 * kFrame);
  group.Leave(kFast);
  EXPECT_EQ(before, group.NowUs());
}

// A member whose stream stalls in mid-play while the other plays on, on the
// test clock, each a JitterBuffer in the group as a player holds one: each
// tick of 5 ms a member takes up to `perTick` frames (a picture and its
// sound each, a key frame a second), as a busy player thread would. The
// devices keep a few pictures in the buffers, but the stalled one sends
// nothing for `dryMs`; then its frames come again from where its stream
// stopped, `backX` times as fast as play. The other never stands longer than
// the group waits for a member that ran dry, at any speed; the stalled one
// plays again and is level with it shortly after, without decoding what it
// missed when that is far behind.
struct DrySpell {
  const char* name;
  int mode;  // the group's play mode
  double rate;
  int dryMs;  // wall time without frames
  double backX;
};
void PrintTo(const DrySpell& spell, std::ostream* out) { *out << spell.name; }

// Rows of members played on the test clock.
template <typename Row>
class OnTestClock : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override { previous = SetClock(clock); }
  void TearDown() override { SetClock(previous); }

  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  std::shared_ptr<Clock> previous;
};

class SyncDrySpell : public OnTestClock<DrySpell> {};

TEST_P(SyncDrySpell, TheOthersStandNoLongerThanTheWaitAndTheMemberRejoinsTheClock) {
  const DrySpell spell = GetParam();
  constexpr KxPlayer kOn = 1, kDry = 2;
  constexpr auto kTick = milliseconds(5);
  constexpr int kPerTick = 8;
  constexpr int kGop = 25;
  auto group = std::make_shared<kxplay::SyncGroup>();
  kxplay::JitterBuffer buffers[3];
  for (KxPlayer member : {kOn, kDry}) {
    group->Join(member);
    buffers[member].SetGroup(group, member);
  }
  group->Start();
  ASSERT_TRUE(group->SetMode(spell.mode));
  const auto waitMs = std::chrono::duration_cast<milliseconds>(kxplay::SyncGroup::kDryWait).count();
  const ClockTime t0 = clock->Now();
  const ClockTime dryFrom = t0 + milliseconds(1000), dryTo = dryFrom + milliseconds(spell.dryMs);
  // What it missed, less what its stream brings meanwhile.
  const int missedMs = std::max(0, spell.dryMs - static_cast<int>(waitMs));
  const ClockTime caughtUp = dryTo + milliseconds(static_cast<int>(missedMs / (spell.backX - 1)) + 1000);
  const ClockTime end = caughtUp + milliseconds(1000);
  uint64_t next[3] = {0, 0, 0}, shown[3] = {0, 0, 0};  // frame numbers: next sent, last shown
  ClockTime shownAt = t0;
  double backlog = 0;  // frames the stalled stream may send, once back
  uint64_t onAtDry = 0, onAtBack = 0, dryAtBack = 0, widest = 0, decodedBack = 0;
  bool level = false;
  milliseconds longestStand{0};
  for (ClockTime now = t0; now < end; clock->Advance(kTick), now = clock->Now()) {
    if (now >= dryFrom && onAtDry == 0) onAtDry = shown[kOn];
    if (now >= dryTo && onAtBack == 0) {
      onAtBack = shown[kOn];
      dryAtBack = shown[kDry];
    }
    for (KxPlayer member : {kOn, kDry}) {
      const bool stalled = member == kDry && now >= dryFrom;
      if (stalled && now >= dryTo) backlog += spell.backX * spell.rate * 5 / 40;
      for (;;) {
        if (stalled && (now < dryTo || backlog < 1)) break;
        kxplay::HeldFrame video, sound;
        video.header.kind = kxframe::kVideo;
        video.header.fps = 25;
        video.header.key = next[member] % kGop == 0;
        video.header.timestampUs = kStart + next[member] * kFrame;
        video.arrival = now;
        sound.header = video.header;
        sound.header.kind = kxframe::kAudio;
        sound.header.key = false;
        sound.arrival = now;
        // A few pictures ahead while in time; a backlog fills the buffer.
        if (buffers[member].Size() + 2 > (stalled ? kxplay::JitterBuffer::kCapacity : 8)) break;
        buffers[member].Push(std::move(video));
        buffers[member].Push(std::move(sound));
        ++next[member];
        if (stalled) backlog -= 1;
      }
      kxplay::HeldFrame frame;
      ClockTime wake;
      for (int taken = 0; taken < kPerTick && buffers[member].Pop(now, frame, wake); ++taken) {
        if (frame.header.kind != kxframe::kVideo) continue;
        const uint64_t number = (frame.header.timestampUs - kStart) / kFrame;
        EXPECT_GE(number, shown[member]) << "played backwards";
        shown[member] = number;
        if (member == kDry && now >= dryTo && !level) ++decodedBack;
        if (member == kOn) {
          longestStand = std::max(longestStand, std::chrono::duration_cast<milliseconds>(now - shownAt));
          shownAt = now;
        }
      }
    }
    const uint64_t tolerance = std::max<uint64_t>(3, static_cast<uint64_t>(spell.rate));
    level = level || (now >= dryTo && shown[kDry] + tolerance >= shown[kOn]);
    // Once it has had time to catch up, the two show the same moment.
    if (now >= caughtUp)
      widest = std::max(widest, shown[kOn] > shown[kDry] ? shown[kOn] - shown[kDry] : shown[kDry] - shown[kOn]);
  }
  // The other waited for it a while (after the pictures it held), then played
  // on, and never stood longer.
  EXPECT_NEAR(static_cast<double>(onAtBack - onAtDry), missedMs * spell.rate / 40, 2.0 * spell.rate + 5);
  EXPECT_LE(longestStand.count(), waitMs + 100);
  EXPECT_GT(shown[kDry], dryAtBack + 25);
  // Within a frame span of wall time at that speed, and three frames at least.
  EXPECT_LE(widest, std::max<uint64_t>(3, static_cast<uint64_t>(spell.rate)))
      << "shown " << shown[kOn] << " and " << shown[kDry];
  // Far behind, it decoded no more than a key frame a second of what it
  // missed and the last stretch to the clock.
  const double missedFrames = missedMs * spell.rate / 40;
  EXPECT_LE(decodedBack, std::min(missedFrames, missedFrames / 25 + 3 * 25) + 5) << "decoded what it missed";
}

INSTANTIATE_TEST_SUITE_P(MidPlay, SyncDrySpell,
                         ::testing::Values(DrySpell{"OneSecond", KXPLAY_MODE_NORMAL, 1, 1000, 2},
                                           DrySpell{"LessThanTheJump", KXPLAY_MODE_NORMAL, 1, 1900, 2},
                                           DrySpell{"MoreThanTheJump", KXPLAY_MODE_NORMAL, 1, 2100, 2},
                                           DrySpell{"JustInsideTheWait", KXPLAY_MODE_NORMAL, 1, 2900, 2},
                                           DrySpell{"JustOutsideTheWait", KXPLAY_MODE_NORMAL, 1, 3100, 2},
                                           DrySpell{"TenSeconds", KXPLAY_MODE_NORMAL, 1, 10000, 2},
                                           DrySpell{"TenSecondsBackAtOnce", KXPLAY_MODE_NORMAL, 1, 10000, 50},
                                           DrySpell{"At16xLessThanTheJump", KXPLAY_MODE_FAST16, 16, 100, 2},
                                           DrySpell{"At16xFarPastTheJump", KXPLAY_MODE_FAST16, 16, 1000, 2},
                                           DrySpell{"At16xJustInsideTheWait", KXPLAY_MODE_FAST16, 16, 2900, 2},
                                           DrySpell{"At16xJustOutsideTheWait", KXPLAY_MODE_FAST16, 16, 3100, 2},
                                           DrySpell{"At16xPastTheWait", KXPLAY_MODE_FAST16, 16, 4000, 2},
                                           DrySpell{"At16x180SecondsBehind", KXPLAY_MODE_FAST16, 16, 14250, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A recorder whose every channel stalls at once: every member's stream stops
// at the same moment of the recording for `dryMs` (member i `i * staggerMs`
// longer, as each channel's hold ends on its own), then sends again from
// there, `backX` times as fast as play. Nobody plays meanwhile, so the clock
// and the played time stand where the members stopped; when frames come
// again every member plays every picture, none skipped, and all are level
// once the last is back. Each member is a JitterBuffer in the group, on the
// test clock, as in SyncDrySpell.
struct AllDry {
  const char* name;
  int mode;
  double rate;
  int dryMs;
  int staggerMs;
  double backX;
};
void PrintTo(const AllDry& row, std::ostream* out) { *out << row.name; }

class SyncAllDry : public OnTestClock<AllDry> {};

TEST_P(SyncAllDry, TheClockStandsWhereTheyStoppedAndNoMemberSkips) {
  const AllDry row = GetParam();
  constexpr int kMembers = 3;
  constexpr auto kTick = milliseconds(5);
  constexpr int kPerTick = 8;
  constexpr uint64_t kStallAt = 200;  // the frame number every stream holds before
  auto group = std::make_shared<kxplay::SyncGroup>();
  kxplay::JitterBuffer buffers[kMembers + 1];
  for (KxPlayer member = 1; member <= kMembers; ++member) {
    group->Join(member);
    buffers[member].SetGroup(group, member);
  }
  group->Start();
  ASSERT_TRUE(group->SetMode(row.mode));
  const ClockTime t0 = clock->Now();
  uint64_t next[kMembers + 1] = {}, shown[kMembers + 1] = {}, pictures[kMembers + 1] = {};
  ClockTime heldAt[kMembers + 1] = {};  // when its stream reached the stall
  double backlog[kMembers + 1] = {};
  ClockTime lastBack{}, allStopped{};
  uint64_t stoodFrom = UINT64_MAX, stoodTo = 0, widest = 0;
  std::string firstMiss;  // the first picture out of turn
  // To the stall, through it, then some 150 frames of play and a second.
  const ClockTime end = t0 + milliseconds(row.dryMs + kMembers * row.staggerMs + 1000) +
                        milliseconds(static_cast<int>((kStallAt + 150) * 40 / row.rate));
  for (ClockTime now = t0; now < end; clock->Advance(kTick), now = clock->Now()) {
    bool anyHolds = false;
    for (KxPlayer member = 1; member <= kMembers; ++member) {
      const ClockTime backAt = heldAt[member] + milliseconds(row.dryMs + static_cast<int>(member) * row.staggerMs);
      const bool held = heldAt[member] != ClockTime{} && now < backAt;
      if (heldAt[member] != ClockTime{} && !held) {
        backlog[member] += row.backX * row.rate * 5 / 40;
        lastBack = std::max(lastBack, backAt);
      }
      for (;;) {
        if (next[member] == kStallAt && heldAt[member] == ClockTime{}) heldAt[member] = now;
        if (held || (next[member] >= kStallAt && backlog[member] < 1)) break;
        kxplay::HeldFrame video;
        video.header.kind = kxframe::kVideo;
        video.header.fps = 25;
        video.header.key = next[member] % 25 == 0;
        video.header.timestampUs = kStart + next[member] * kFrame;
        video.arrival = now;
        if (buffers[member].Size() + 1 > (next[member] >= kStallAt ? kxplay::JitterBuffer::kCapacity : 8)) break;
        buffers[member].Push(std::move(video));
        if (next[member] >= kStallAt) backlog[member] -= 1;
        ++next[member];
      }
      kxplay::HeldFrame frame;
      ClockTime wake;
      for (int taken = 0; taken < kPerTick && buffers[member].Pop(now, frame, wake); ++taken) {
        const uint64_t number = (frame.header.timestampUs - kStart) / kFrame;
        if (number != pictures[member] && firstMiss.empty())
          firstMiss = "member " + std::to_string(member) + " showed " + std::to_string(number) + " after " +
                      std::to_string(shown[member]);
        shown[member] = number;
        pictures[member] = number + 1;
      }
      anyHolds = anyHolds || buffers[member].Size() > 0;
    }
    const uint64_t played = group->NowUs();
    if (!anyHolds && pictures[1] == kStallAt && pictures[kMembers] == kStallAt) {
      // All played out what they held: the clock stands there, however long.
      if (allStopped == ClockTime{}) allStopped = now;
      stoodFrom = std::min(stoodFrom, played);
      stoodTo = std::max(stoodTo, played);
    }
    // Once every member is back and had a moment: all show the same moment.
    if (lastBack != ClockTime{} && now >= lastBack + milliseconds(500)) {
      const auto [lo, hi] = std::minmax_element(shown + 1, shown + kMembers + 1);
      widest = std::max(widest, *hi - *lo);
    }
  }
  ASSERT_NE(ClockTime{}, allStopped) << "the members never all ran dry";
  EXPECT_EQ(stoodFrom, stoodTo) << "the played time moved while nobody played";
  EXPECT_LE(stoodTo, kStart + kStallAt * kFrame) << "the played time ran on past where they stopped";
  EXPECT_GE(stoodFrom, kStart + (kStallAt - 1) * kFrame);
  EXPECT_EQ("", firstMiss) << "a member skipped or went back";
  for (KxPlayer member = 1; member <= kMembers; ++member) {
    EXPECT_EQ(0u, buffers[member].Skipped()) << "member " << member;
    EXPECT_GT(shown[member], kStallAt + 100) << "member " << member << " did not play on";
  }
  EXPECT_LE(widest, std::max<uint64_t>(3, static_cast<uint64_t>(row.rate)));
}

INSTANTIATE_TEST_SUITE_P(EveryChannelStalls, SyncAllDry,
                         ::testing::Values(AllDry{"TenSecondsAt1x", KXPLAY_MODE_NORMAL, 1, 10000, 100, 2},
                                           AllDry{"TenSecondsAt16x", KXPLAY_MODE_FAST16, 16, 10000, 100, 2},
                                           AllDry{"At16xBackASecondApart", KXPLAY_MODE_FAST16, 16, 10000, 500, 1.5},
                                           AllDry{"At4xBackAtOnce", KXPLAY_MODE_FAST4, 4, 10000, 0, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// Members whose recordings end at different moments, at 16x: once every one
// has ended, the group's played time stays where the recording ended (the
// newest frame played), however long nothing happens; a seek plays again.
TEST(SyncEnd, ThePlayedTimeStaysWhereTheRecordingEnded) {
  auto clock = std::make_shared<TestClock>();
  auto previous = SetClock(clock);
  kxplay::SyncGroup group;
  constexpr KxPlayer kShort = 1, kLong = 2;
  const uint64_t last[3] = {0, 10, 20};  // each member's last frame
  group.Join(kShort);
  group.Join(kLong);
  group.Start();
  ASSERT_TRUE(group.SetMode(KXPLAY_MODE_FAST16));
  uint64_t next[3] = {0, 0, 0};
  for (int tick = 0; tick < 400; ++tick, clock->Advance(milliseconds(5))) {
    for (KxPlayer member : {kShort, kLong}) {
      if (next[member] > last[member]) continue;
      while (next[member] <= last[member] && DueAt(group, member, kStart + next[member] * kFrame, clock->Now()))
        ++next[member];
      if (next[member] > last[member]) {
        group.Ended(member);
        group.Empty(member, clock->Now());
      }
    }
  }
  ASSERT_GT(next[kLong], last[kLong]) << "the long one did not play to its end";
  const uint64_t atEnd = kStart + last[kLong] * kFrame;
  EXPECT_EQ(atEnd, group.NowUs());
  clock->Advance(milliseconds(10000));
  EXPECT_EQ(atEnd, group.NowUs()) << "ran on after the end";
  // A seek back a minute: the group plays again from there.
  const uint64_t sought = kStart - 60000000;
  group.Moved(kShort);
  group.Moved(kLong);
  EXPECT_FALSE(DueAt(group, kShort, sought, clock->Now())) << "started before the other was there";
  EXPECT_TRUE(DueAt(group, kLong, sought, clock->Now()));
  EXPECT_TRUE(DueAt(group, kShort, sought, clock->Now()));
  clock->Advance(milliseconds(5));
  EXPECT_TRUE(DueAt(group, kShort, sought + kFrame, clock->Now()));
  EXPECT_EQ(sought + 5 * 16 * 1000, group.NowUs());
  SetClock(previous);
}

// The group's table (SyncGroup.h), a row of members a line: each member a
// JitterBuffer in the group, fed on the test clock by a stream of its
// recording, [from, to) in frame numbers, from the place played (the start,
// then perhaps seeks) on, as a player takes a device's frames. Each start and
// seek is numbered as a pane numbers it (the player's SeekGate, which drops
// what it held, and the group told at once); a stream with nothing there
// sends its end at once, and the first frame of each place, its end too,
// carries the new-start mark with its seek's number. Until the stream turns
// to a seek (`seekLagMs` after it; each stream turns to each seek in turn, on
// its own) it goes on sending frames of the old place. A stream may hold
// before one frame (a stall), its first frames of a place may come late, it
// may send a frame only when its player holds none (just in time: the player
// is dry between frames); its player may be too slow for the speed, so that
// it holds the clock. Whatever the row, the played time never goes back but
// by a seek and never reads past the end of what was recorded; the end is
// posted once a place, only when every member has ended; once a member moved
// to the place sought last no member shows a picture of a place left or
// given up; every member shows every picture of the last place in order, but
// a member far behind may skip those before `skipsBefore`.
struct Recording {
  uint64_t from = 0, to = 0;  // frames recorded; from == to: nothing at all
  uint64_t stallAt = UINT64_MAX;
  int stallMs = 0;
  int lateMs = 0;           // its stream's first frames of a place come this late
  int perTick = 8;          // frames its player takes in a tick at most (a busy one: fewer)
  int backEvery = 0;        // after the stall its stream sends a frame every this many ticks (0: as it is taken)
  bool oneAtATime = false;  // its stream sends a frame only when the player holds none
  int seekLagMs = 0;        // its stream turns to a seek this late
  bool lostAtSeek = false;  // a seek's first second cannot be had: the stream ends there, lost
};
struct Seek {
  int atMs;
  uint64_t to;
};
struct CourseRow {
  const char* name;
  int mode;
  double rate;
  std::vector<Recording> members;
  uint64_t start = 0;  // the place play starts at
  int seekAtMs = -1;   // a seek then, to `seekTo`
  uint64_t seekTo = 0;
  uint64_t skipsBefore = 0;     // pictures before this one a member far behind may skip
  int ends = 1;                 // group ends posted
  int landsMs = -1;             // after the last seek, each member with frames there shows its first this soon,
                                // but one whose stream brings them later
  std::vector<Seek> then = {};  // seeks after the first
  int clearAfterMs = -1;        // this long after each seek every player's buffer is cleared (no move)
};
void PrintTo(const CourseRow& row, std::ostream* out) { *out << row.name; }

class SyncCourse : public OnTestClock<CourseRow> {};

TEST_P(SyncCourse, PlaysEveryoneWithFramesAndEndsOnceAllHaveEnded) {
  const CourseRow row = GetParam();
  constexpr UINT kEndMessage = 0x404;
  constexpr auto kTick = milliseconds(5);
  const size_t n = row.members.size();
  auto group = std::make_shared<kxplay::SyncGroup>();
  std::vector<kxplay::JitterBuffer> buffers(n);
  std::vector<kxplay::SeekGate> gates(n);
  int ends = 0;
  size_t endedAtPost = 0;
  std::vector<bool> ended(n, false);
  WindowParams params;
  params.rect = {0, 0, 10, 10};
  HWND window = CreatePlatformWindow(params, [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == kEndMessage && w == KXPLAY_MSG_END) {
      ++ends;
      endedAtPost = static_cast<size_t>(std::count(ended.begin(), ended.end(), true));
    }
    return 0;
  });
  ASSERT_NE(nullptr, window);
  group->SetMessage(window, kEndMessage, nullptr);
  // The start: each pane numbers it before its player joins the group.
  std::vector<uint32_t> startSeek(n);
  for (size_t i = 0; i < n; ++i) {
    startSeek[i] = gates[i].Ask();
    group->Join(static_cast<KxPlayer>(i + 1));
    buffers[i].SetGroup(group, static_cast<KxPlayer>(i + 1));
  }
  group->Start();
  ASSERT_TRUE(group->SetMode(row.mode));
  uint64_t maxTo = 0;
  for (const Recording& r : row.members) maxTo = std::max(maxTo, r.to);
  const uint64_t recordingEnd = kStart + maxTo * kFrame;  // past the last frame's span
  const ClockTime t0 = clock->Now();
  std::vector<Seek> seeks;
  if (row.seekAtMs >= 0) seeks.push_back({row.seekAtMs, row.seekTo});
  seeks.insert(seeks.end(), row.then.begin(), row.then.end());
  size_t nextSeek = 0;
  uint64_t place = row.start;  // the place sought last
  // A stream's turns to seeks still to come: when, the seek's number, where.
  struct Turn {
    ClockTime at;
    uint32_t seek;
    uint64_t to;
  };
  std::vector<std::vector<Turn>> turns(n);
  // Each stream from the place it plays: the next frame it sends (or its end).
  std::vector<uint64_t> next(n), expected(n), pictures(n, 0);
  std::vector<bool> sentEnd(n, false), mark(n, false), lost(n, false);
  std::vector<uint32_t> streamSeek(startSeek);
  std::vector<uint64_t> streamTo(n, row.start);
  std::vector<bool> atPlace(n, true);  // the player took the first frame of the place sought last
  std::vector<ClockTime> streamAt(n), stallUntil(n);
  std::vector<int> firstMs(n, -1);  // from the last seek to its first picture there
  bool moved = false;               // a member moved to the place sought last
  bool landed = true;               // a member showed a picture there
  std::string firstMiss;
  ClockTime seekAt = t0, clearAt = ClockTime::max();
  auto open = [&](size_t i, ClockTime now, uint64_t to, bool sought) {
    const Recording& r = row.members[i];
    next[i] = std::max(to, r.from);
    sentEnd[i] = false;
    lost[i] = sought && r.lostAtSeek;
    streamAt[i] = now + milliseconds(r.lateMs);
    stallUntil[i] = ClockTime{};
  };
  auto arrive = [&](size_t i) {
    expected[i] = std::max(place, row.members[i].from);
    pictures[i] = 0;
    ended[i] = false;
    atPlace[i] = true;
  };
  // What the player does with a frame it is given.
  auto input = [&](size_t i, kxplay::HeldFrame frame) {
    switch (gates[i].Take(frame.header)) {
      case kxplay::SeekGate::Verdict::kDrop:
        return;
      case kxplay::SeekGate::Verdict::kMove:
        buffers[i].Clear();
        group->Moved(static_cast<KxPlayer>(i + 1));
        if (streamTo[i] == place) {
          moved = true;
          arrive(i);
        }
        break;
      case kxplay::SeekGate::Verdict::kTake:
        break;
    }
    buffers[i].Push(std::move(frame));
  };
  for (size_t i = 0; i < n; ++i) {
    open(i, t0, place, false);
    mark[i] = true;
    arrive(i);
  }
  uint64_t played = 0, lastPlayed = 0;
  std::string wentBack, pastEnd;
  const int totalMs = 60000;
  uint64_t tick = 0;
  for (ClockTime now = t0; now < t0 + milliseconds(totalMs); clock->Advance(kTick), now = clock->Now(), ++tick) {
    if (nextSeek < seeks.size() && now == t0 + milliseconds(seeks[nextSeek].atMs)) {
      // The pane of each member seeks in turn: the player numbers the seek
      // and drops what it holds, the group hears of it, the stream turns later.
      seekAt = now;
      place = seeks[nextSeek++].to;
      moved = landed = false;
      lastPlayed = 0;
      for (size_t i = 0; i < n; ++i) {
        const uint32_t seek = gates[i].Ask();
        buffers[i].Clear();
        group->Asked(static_cast<KxPlayer>(i + 1));
        turns[i].push_back({now + milliseconds(row.members[i].seekLagMs), seek, place});
        atPlace[i] = false;
      }
      if (row.clearAfterMs >= 0) clearAt = now + milliseconds(row.clearAfterMs);
    }
    if (now == clearAt)
      for (auto& buffer : buffers) buffer.Clear();
    for (size_t i = 0; i < n; ++i) {
      const Recording& r = row.members[i];
      if (!turns[i].empty() && now >= turns[i].front().at) {
        streamSeek[i] = turns[i].front().seek;
        streamTo[i] = turns[i].front().to;
        open(i, now, streamTo[i], true);
        mark[i] = true;
        turns[i].erase(turns[i].begin());
      }
      while (now >= streamAt[i] && !sentEnd[i] && (mark[i] || buffers[i].Size() < (r.oneAtATime ? 1u : 8u))) {
        if (next[i] == r.stallAt && stallUntil[i] == ClockTime{}) stallUntil[i] = now + milliseconds(r.stallMs);
        if (next[i] == r.stallAt && now < stallUntil[i]) break;
        if (next[i] > r.stallAt && r.backEvery > 0 && (tick % r.backEvery != 0 || buffers[i].Size() > 0)) break;
        kxplay::HeldFrame frame;
        if (next[i] >= r.to || lost[i]) {
          frame.header.kind = kxframe::kEnd;
          frame.header.lost = lost[i];
          sentEnd[i] = true;
        } else {
          frame.header.kind = kxframe::kVideo;
          frame.header.fps = 25;
          frame.header.key = next[i] % 25 == 0;
          frame.header.timestampUs = kStart + next[i]++ * kFrame;
        }
        frame.header.newStart = mark[i];
        frame.header.seek = streamSeek[i];
        mark[i] = false;
        frame.arrival = now;
        input(i, std::move(frame));
        if (r.oneAtATime) break;
      }
      kxplay::HeldFrame frame;
      ClockTime wake;
      for (int taken = 0; taken < r.perTick && buffers[i].Pop(now, frame, wake); ++taken) {
        if (frame.header.kind == kxframe::kEnd) {
          ended[i] = atPlace[i];
          group->Ended(static_cast<KxPlayer>(i + 1));
          continue;
        }
        const uint64_t number = (frame.header.timestampUs - kStart) / kFrame;
        if (!atPlace[i]) {
          if (moved && firstMiss.empty())
            firstMiss = "member " + std::to_string(i + 1) + " showed " + std::to_string(number) +
                        " of a place left or given up";
          continue;
        }
        if (number != expected[i] && !(number > expected[i] && number <= row.skipsBefore) && firstMiss.empty())
          firstMiss = "member " + std::to_string(i + 1) + " showed " + std::to_string(number) + " for " +
                      std::to_string(expected[i]);
        expected[i] = number + 1;
        ++pictures[i];
        if (!seeks.empty() && nextSeek == seeks.size() && firstMs[i] < 0)
          firstMs[i] = static_cast<int>(std::chrono::duration_cast<milliseconds>(now - seekAt).count());
        landed = true;
      }
    }
    PumpMessages();
    played = group->NowUs();
    // Until a seek lands the played time may go anywhere, once.
    if (!landed) lastPlayed = 0;
    if (played < lastPlayed && wentBack.empty())
      wentBack = std::to_string(played) + " after " + std::to_string(lastPlayed);
    if (played > recordingEnd && pastEnd.empty()) pastEnd = std::to_string(played - recordingEnd) + " us";
    lastPlayed = played;
  }
  DestroyWindow(window);
  EXPECT_EQ(row.ends, ends) << "group ends posted";
  if (ends > 0) { EXPECT_EQ(n, endedAtPost) << "posted before every member ended"; }
  EXPECT_EQ("", wentBack) << "the played time went back";
  EXPECT_EQ("", pastEnd) << "the played time read past the recording's end";
  EXPECT_EQ("", firstMiss) << "a picture out of turn";
  for (size_t i = 0; i < n; ++i) {
    const Recording& r = row.members[i];
    const uint64_t from = std::max(place, r.from);
    EXPECT_TRUE(atPlace[i]) << "member " << i + 1 << " never moved to the place sought last";
    if (from >= r.to || (r.lostAtSeek && !seeks.empty())) continue;
    EXPECT_EQ(r.to, expected[i]) << "member " << i + 1 << " did not play to its end";
    if (row.skipsBefore == 0) { EXPECT_EQ(r.to - from, pictures[i]) << "member " << i + 1; }
    if (row.landsMs >= 0 && r.seekLagMs < row.landsMs && r.lateMs < row.landsMs) {
      EXPECT_GE(firstMs[i], 0) << "member " << i + 1;
      EXPECT_LE(firstMs[i], row.landsMs) << "member " << i + 1 << " landed late";
    }
  }
  if (maxTo <= place) {
    // Nothing anywhere: the played time stays where it was (0 at the start).
    if (seeks.empty()) { EXPECT_EQ(0u, played); }
  } else if (row.ends > 0) {
    // At the end: the newest picture, or within its span.
    EXPECT_GE(played, recordingEnd - kFrame);
    EXPECT_LE(played, recordingEnd);
  }
}

// Frames: 25 a second; at 1x 1500 a minute. The rows go down the table.
constexpr Recording Plain(uint64_t from, uint64_t to) { return Recording{.from = from, .to = to}; }
constexpr Recording Late(uint64_t from, uint64_t to, int lateMs) {
  return Recording{.from = from, .to = to, .lateMs = lateMs};
}
constexpr Recording JustInTime(uint64_t from, uint64_t to) {
  return Recording{.from = from, .to = to, .oneAtATime = true};
}
constexpr Recording Turning(uint64_t from, uint64_t to, int seekLagMs) {
  return Recording{.from = from, .to = to, .seekLagMs = seekLagMs};
}
// Three members recorded alike, whose streams turn to each seek 0, 50 and
// 800 ms after it; some 40 s of play from the last place at the row's speed.
CourseRow QuickSeeks(const char* name, int mode, double rate, std::vector<Seek> seeks) {
  const uint64_t to = seeks.back().to + static_cast<uint64_t>(1000 * std::min(1.0, rate));
  uint64_t end = to;
  for (const Seek& seek : seeks) end = std::max(end, seek.to + 10);
  CourseRow row{name, mode, rate, {Turning(0, end, 0), Turning(0, end, 50), Turning(0, end, 800)}};
  row.seekAtMs = seeks.front().atMs;
  row.seekTo = seeks.front().to;
  row.then.assign(seeks.begin() + 1, seeks.end());
  row.landsMs = 1000;
  return row;
}
INSTANTIATE_TEST_SUITE_P(
    Table, SyncCourse,
    ::testing::Values(
        // 1. Every member ended: the end is posted once, the played time stays.
        CourseRow{"EndsAtDifferentFrames", KXPLAY_MODE_FAST16, 16, {Plain(0, 300), Plain(0, 500), Plain(0, 400)}},
        CourseRow{"EndsThenASeekBack", KXPLAY_MODE_NORMAL, 1, {Plain(0, 100), Plain(0, 150)}, 0, 8000, 50, 0, 2},
        // ... also when nothing is recorded where play starts or goes.
        CourseRow{"NobodyHasAnything", KXPLAY_MODE_NORMAL, 1, {Plain(0, 0), Plain(0, 0)}, 100},
        CourseRow{"NobodyHasAnythingAfterASeek", KXPLAY_MODE_NORMAL, 1, {Plain(0, 300), Plain(0, 300)}, 0, 2000, 400},
        // 2. The place gathers: the start waits for a member late to it
        // (within the wait), at any speed, and a seek for those still at the
        // place left, whose pictures of it are shown no more; empty ones are
        // not waited for.
        CourseRow{"OneStartsLate", KXPLAY_MODE_NORMAL, 1, {Plain(0, 250), Late(0, 250, 1000)}},
        CourseRow{"OneStartsLateAt16x", KXPLAY_MODE_FAST16, 16, {Plain(0, 500), Plain(0, 500), Late(0, 500, 2500)}},
        CourseRow{"OneHasNothingAtTheStart",
                  KXPLAY_MODE_FAST16,
                  16,
                  {Late(1000, 1500, 400), Late(1000, 1500, 400), Late(1000, 1500, 400), Plain(0, 900)},
                  1000},
        CourseRow{"OneHasNothingAndTheOthersStartLate",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Late(0, 100, 1200), Late(0, 100, 1200), Plain(0, 0)}},
        CourseRow{"OneHasNothingAfterASeek",
                  KXPLAY_MODE_FAST4,
                  4,
                  {Late(0, 900, 300), Late(0, 900, 300), Plain(0, 300)},
                  0,
                  1000,
                  500},
        CourseRow{"SoughtToNothingHoldingOldFrames",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Plain(0, 2000), Plain(0, 2000), Plain(0, 2000), Recording{.from = 0, .to = 1000, .seekLagMs = 100}},
                  0,
                  2000,
                  1500,
                  0,
                  1,
                  300},
        CourseRow{"SoughtToNothingAtAnEighth",
                  KXPLAY_MODE_SLOW8,
                  0.125,
                  {Plain(0, 1000), Plain(0, 1000), Recording{.from = 0, .to = 300, .seekLagMs = 400}},
                  0,
                  3000,
                  900,
                  0,
                  1,
                  600},
        CourseRow{"SoughtToNothingAt16x",
                  KXPLAY_MODE_FAST16,
                  16,
                  {Plain(0, 6000), Plain(0, 6000), Recording{.from = 0, .to = 1000, .seekLagMs = 50}},
                  0,
                  1000,
                  3000,
                  0,
                  1,
                  300},
        // ... and a member whose stream turns to the seek late (a recorder
        // held meanwhile) shows nothing of the place left however late, is
        // waited for no longer than one that ran dry, and its late move
        // starts no other place.
        CourseRow{"HeldAcrossASeek",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Plain(0, 1500), Plain(0, 1500), Recording{.to = 1500, .seekLagMs = 4500}},
                  0,
                  2000,
                  1000,
                  0,
                  1,
                  3300},
        // 3. Some playing: the clock runs with the slowest; one cannot keep up
        // with 16x to its end.
        CourseRow{"OneTooSlowFor16x", KXPLAY_MODE_FAST16, 16, {Plain(0, 300), Recording{.to = 300, .perTick = 1}}},
        // 4. Frames ahead wait for members between two frames: no jump.
        CourseRow{"RecordedLaterBesideJustInTimeAt16x",
                  KXPLAY_MODE_FAST16,
                  16,
                  {JustInTime(0, 1000), JustInTime(0, 1000), Plain(500, 1000)}},
        CourseRow{"RecordedLaterBesideJustInTimeAt2x",
                  KXPLAY_MODE_FAST2,
                  2,
                  {JustInTime(0, 1000), JustInTime(0, 1000), Plain(500, 1000)}},
        // 5. Only frames ahead: the group jumps to them.
        CourseRow{"OneRecordedLater", KXPLAY_MODE_FAST4, 4, {Plain(0, 600), Plain(200, 600)}},
        CourseRow{"AGapEverywhere", KXPLAY_MODE_NORMAL, 1, {Plain(0, 100), Plain(1000, 1100)}, 0, -1, 0, 99},
        // 6. Nobody plays: every member stalled, then back: the clock stands;
        // nothing skipped.
        CourseRow{"EveryoneStalls",
                  KXPLAY_MODE_FAST16,
                  16,
                  {Recording{.to = 600, .stallAt = 300, .stallMs = 8000},
                   Recording{.to = 600, .stallAt = 300, .stallMs = 8200},
                   Recording{.to = 600, .stallAt = 300, .stallMs = 8400}}},
        // ... catching up after the others ended: the clock stands for it,
        // and the played time neither runs past the end nor comes back.
        CourseRow{"CatchingUpAfterTheOthersEnded",
                  KXPLAY_MODE_FAST16,
                  16,
                  {Recording{.to = 500, .stallAt = 250, .stallMs = 15000, .backEvery = 8}, Plain(0, 500), Plain(0, 500),
                   Plain(0, 500)},
                  0,
                  -1,
                  0,
                  450},
        // ... waiting for its first frames after the others ended: nothing of
        // it from where they ended is skipped.
        CourseRow{"FirstFramesAfterTheOthersEnded",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Plain(0, 100), Plain(0, 100), Plain(0, 100), Late(0, 600, 8000)},
                  0,
                  -1,
                  0,
                  99},
        CourseRow{"FirstFramesAfterTheOthersEndedAt16x",
                  KXPLAY_MODE_FAST16,
                  16,
                  {Plain(0, 100), Plain(0, 100), Plain(0, 100), Late(0, 3000, 8000)},
                  0,
                  -1,
                  0,
                  99},
        CourseRow{"StallsOnItsFirstFrameWhileTheOthersEnd",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Plain(0, 100), Plain(0, 100), Plain(0, 100), Recording{.to = 600, .stallAt = 0, .stallMs = 8000}},
                  0,
                  -1,
                  0,
                  99},
        // Seeks in quick succession: each stream turns to each seek in its
        // own time, so a move of an older seek comes after others' moves of
        // the newer one; it opens no place and clears no debt. Streams turn
        // 0, 50 and 800 ms after each seek.
        QuickSeeks("ASecondSeekWhileOneStillTurnsToTheFirst", KXPLAY_MODE_NORMAL, 1, {{2000, 1500}, {2300, 2000}}),
        QuickSeeks("ASecondSeekWhileOneStillTurnsToTheFirstAt16x", KXPLAY_MODE_FAST16, 16,
                   {{2000, 1500}, {2300, 2000}}),
        QuickSeeks("ASecondSeekWhileOneStillTurnsToTheFirstAtAnEighth", KXPLAY_MODE_SLOW8, 0.125,
                   {{2000, 1500}, {2300, 2000}}),
        QuickSeeks("TwoSeeksToTheSamePlace", KXPLAY_MODE_NORMAL, 1, {{2000, 1500}, {2150, 1500}}),
        QuickSeeks("FiveSeeks400msApart", KXPLAY_MODE_FAST4, 4,
                   {{2000, 500}, {2400, 2500}, {2800, 1000}, {3200, 2000}, {3600, 1500}}),
        CourseRow{"TheSecondSeekIntoNothing",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Turning(0, 2500, 0), Turning(0, 2500, 50), Turning(0, 1000, 800)},
                  0,
                  2000,
                  500,
                  0,
                  1,
                  1000,
                  {{2300, 1500}}},
        // ... a seek while the gather waits for a member still to turn, and one
        // before any member brought the start's first frames.
        CourseRow{"ASeekDuringTheGather",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Turning(0, 2500, 0), Turning(0, 2500, 0), Turning(0, 2500, 300)},
                  0,
                  2000,
                  1500,
                  0,
                  1,
                  500,
                  {{2150, 2000}}},
        CourseRow{"ASeekRightAfterTheStart",
                  KXPLAY_MODE_FAST16,
                  16,
                  {Late(0, 3000, 200), Late(0, 3000, 200), Late(0, 3000, 400)},
                  0,
                  50,
                  1000,
                  0,
                  1,
                  600},
        // ... a buffer cleared after a seek, before the streams send on (a
        // speed change of one edition) is no move: the streams' own marks are.
        CourseRow{"ABufferClearThenTheStreamsOwnMark",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Turning(0, 2500, 25), Turning(0, 2500, 50), Turning(0, 2500, 100)},
                  0,
                  2000,
                  1500,
                  0,
                  1,
                  300,
                  {},
                  10},
        // ... a member whose second at the new place cannot be had ends there,
        // and the others neither wait for it nor lose their end.
        CourseRow{"AFailedSecondAtTheNewPlace",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Plain(0, 2500), Plain(0, 2500), Recording{.to = 2500, .lostAtSeek = true}},
                  0,
                  2000,
                  1500,
                  0,
                  1,
                  300},
        // ... a member whose recorder had been stalled for longer than the wait
        // when the seek came holds no gather: it joins when its frames come.
        CourseRow{"ASeekWhileOneRecorderIsStalled",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {Plain(0, 2500), Plain(0, 2500),
                   Recording{.to = 2500, .stallAt = 100, .stallMs = 30000, .seekLagMs = 10000}},
                  0,
                  8000,
                  1500,
                  1850,
                  1,
                  300}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
