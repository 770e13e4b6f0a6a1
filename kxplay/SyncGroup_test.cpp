// A synchronous group's clock waits for a member that is held up, so no
// member falls behind the others by more than the frame it shows.
#include "kxplay/SyncGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include "kxplay/JitterBuffer.h"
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
    group.Join(kFast);
    group.Join(kSlow);
    group.Start();
    // Both hold their first frame: the clock starts there, and it is due.
    ASSERT_FALSE(DueAt(group, kFast, kStart, t0));  // the other holds nothing yet
    ASSERT_TRUE(DueAt(group, kSlow, kStart, t0));
    ASSERT_TRUE(DueAt(group, kFast, kStart, t0));
  }
  bool Due(KxPlayer member, uint64_t us, int atMs) { return DueAt(group, member, us, t0 + milliseconds(atMs)); }

  static constexpr KxPlayer kFast = 1, kSlow = 2;
  kxplay::SyncGroup group;
  const ClockTime t0 = ClockTime{} + std::chrono::hours(1);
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

TEST_F(SyncClock, EverySeekBackTakesTheClockBackHoweverLongItPlayedBefore) {
  for (const auto& [atMs, back] : {std::pair{10000, kStart - 5000000}, std::pair{20000, kStart - 10000000}}) {
    // The first member with frames of the new place takes the clock back to
    // them; the other's come a little later, and both play on from there.
    group.Moved(kFast);
    EXPECT_TRUE(Due(kFast, back, atMs));
    EXPECT_FALSE(Due(kFast, back + kFrame, atMs)) << atMs;
    group.Moved(kSlow);
    EXPECT_TRUE(Due(kSlow, back, atMs + 10));
    EXPECT_FALSE(Due(kSlow, back + kFrame, atMs + 10));
    EXPECT_TRUE(Due(kFast, back + kFrame, atMs + 40));
    EXPECT_TRUE(Due(kSlow, back + kFrame, atMs + 40));
  }
}

// A member whose first frames of a place come `lateMs` after the group's,
// which played on meanwhile from that place. Within the dry wait the clock
// goes back to them (and the other stands as long as the member was late);
// less than the jump behind, the member plays what it missed at once, while
// the clock stands for it, and the other stands only for that; later than
// the wait (a stalled stream), it skips to the clock, which runs on.
struct LateRow {
  const char* name;
  int lateMs;
  bool goesBack;
};
void PrintTo(const LateRow& row, std::ostream* out) { *out << row.name; }
const auto kLateRows =
    ::testing::Values(LateRow{"OneSecond", 1000, false}, LateRow{"JustInsideTheWait", 2880, true},
                      LateRow{"JustOutsideTheWait", 3120, false}, LateRow{"TwelveSeconds", 12000, false});
std::string LateName(const ::testing::TestParamInfo<LateRow>& info) { return info.param.name; }

// `late`'s first frame, at `place`, comes at `atMs`, when `other` shows the
// frame the row's lateness on from `place`.
void ExpectCatchUp(kxplay::SyncGroup& group, ClockTime t0, KxPlayer late, KxPlayer other, uint64_t place, int atMs,
                   const LateRow& row) {
  auto due = [&](KxPlayer member, uint64_t frame, int ms) {
    return DueAt(group, member, place + frame * kFrame, t0 + milliseconds(atMs + ms));
  };
  const uint64_t shown = static_cast<uint64_t>(row.lateMs) / 40;
  const int shownMs = static_cast<int>(shown) * 40;
  ASSERT_TRUE(due(other, shown, 0));
  if (!row.goesBack && row.lateMs > 2000) {
    // Too far behind to play its way there: it skips to the clock, which
    // does not stand for it, and the two play on together from there.
    ClockTime wake;
    uint64_t behindTo = 0;
    EXPECT_FALSE(group.Due(late, place, 25, t0 + milliseconds(atMs), wake, behindTo));
    EXPECT_GE(behindTo, place + shown * kFrame);
    EXPECT_TRUE(due(other, shown + 1, 40));
    EXPECT_TRUE(due(late, shown + 1, 40));
    EXPECT_FALSE(due(late, shown + 2, 40));
    EXPECT_FALSE(due(other, shown + 2, 79));
    EXPECT_TRUE(due(late, shown + 2, 80));
    EXPECT_TRUE(due(other, shown + 2, 80));
    return;
  }
  EXPECT_TRUE(due(late, 0, 0));
  if (row.goesBack) {
    // At 1x from its first frame; the other stands until the clock is back.
    EXPECT_FALSE(due(late, 1, 0));
    EXPECT_TRUE(due(late, 1, 40));
    EXPECT_FALSE(due(other, shown + 1, shownMs));
    EXPECT_TRUE(due(late, shown, shownMs));
    EXPECT_TRUE(due(late, shown + 1, shownMs + 40));
    EXPECT_TRUE(due(other, shown + 1, shownMs + 40));
    return;
  }
  // What it missed, at once: the first half now, the rest a frame span on,
  // while the other stands for it; then the two play on together.
  for (uint64_t frame = 1; frame <= shown / 2; ++frame) EXPECT_TRUE(due(late, frame, 0)) << frame;
  EXPECT_FALSE(due(other, shown + 1, 40));
  for (uint64_t frame = shown / 2 + 1; frame <= shown; ++frame) EXPECT_TRUE(due(late, frame, 40)) << frame;
  EXPECT_FALSE(due(late, shown + 1, 40));
  EXPECT_FALSE(due(other, shown + 1, 79));
  EXPECT_TRUE(due(late, shown + 1, 80));
  EXPECT_TRUE(due(other, shown + 1, 80));
}

class SyncLateToASeek : public SyncClock, public ::testing::WithParamInterface<LateRow> {};

TEST_P(SyncLateToASeek, IsWaitedForNoLongerThanAMemberThatRanDry) {
  constexpr uint64_t kSought = kStart + 1800ULL * 1000000;
  // A seek: the fast one drops its frames for those of the new place, the
  // slow one has played out what it held and waits for its own (a busy
  // machine, a stalled stream).
  group.Moved(kFast);
  group.Empty(kSlow, t0 + milliseconds(100));
  EXPECT_TRUE(Due(kFast, kSought, 100));  // the group jumps with the one that holds frames
  group.Moved(kSlow);
  ExpectCatchUp(group, t0, kSlow, kFast, kSought, 100 + GetParam().lateMs, GetParam());
}

INSTANTIATE_TEST_SUITE_P(FirstFrames, SyncLateToASeek, kLateRows, LateName);

// The same at the start: the clock starts without a member after a while.
class SyncLateToTheStart : public ::testing::TestWithParam<LateRow> {};

TEST_P(SyncLateToTheStart, IsWaitedForNoLongerThanAMemberThatRanDry) {
  constexpr KxPlayer kOnTime = 1, kLate = 2;
  kxplay::SyncGroup group;
  group.Join(kOnTime);
  group.Join(kLate);
  group.Start();
  const ClockTime t0 = ClockTime{} + std::chrono::hours(1);
  EXPECT_FALSE(DueAt(group, kOnTime, kStart, t0));
  EXPECT_TRUE(DueAt(group, kOnTime, kStart, t0 + milliseconds(1500)));
  ExpectCatchUp(group, t0, kLate, kOnTime, kStart, 1500 + GetParam().lateMs, GetParam());
}

INSTANTIATE_TEST_SUITE_P(FirstFrames, SyncLateToTheStart, kLateRows, LateName);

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
  EXPECT_TRUE(DueAt(group, kShort, sought, clock->Now()));
  EXPECT_TRUE(DueAt(group, kLong, sought, clock->Now()));
  clock->Advance(milliseconds(5));
  EXPECT_TRUE(DueAt(group, kShort, sought + kFrame, clock->Now()));
  EXPECT_EQ(sought + 5 * 16 * 1000, group.NowUs());
  SetClock(previous);
}

// The group's table (SyncGroup.h), a row of members a line: each member a
// JitterBuffer in the group, fed on the test clock by a stream of its
// recording, [from, to) in frame numbers, from the place played (the start,
// then perhaps a seek) on; a stream with nothing there sends its end at
// once, as the recorder does. A stream may hold before one frame (a stall)
// and its first frames may come late (a slow start); its player may be too
// slow for the speed, so that it holds the clock. Whatever the row, the
// played time never goes back but by the seek and never reads past the end
// of what was recorded; the end is posted once, only when every member has
// ended; every member shows every picture of the place in order unless the
// row lets a member far behind skip.
struct Recording {
  uint64_t from = 0, to = 0;  // frames recorded; from == to: nothing at all
  uint64_t stallAt = UINT64_MAX;
  int stallMs = 0;
  int lateMs = 0;     // its stream's first frames come this late
  int perTick = 8;    // frames its player takes in a tick at most (a busy one: fewer)
  int backEvery = 0;  // after the stall its stream sends a frame every this many ticks (0: as it is taken)
};
struct CourseRow {
  const char* name;
  int mode;
  double rate;
  std::vector<Recording> members;
  uint64_t start = 0;  // the place play starts at
  int seekAtMs = -1;   // a seek then, to `seekTo`
  uint64_t seekTo = 0;
  bool skips = false;  // a member far behind may skip, but shows the last kCatchUp before its end
  int ends = 1;        // group ends posted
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
  for (size_t i = 0; i < n; ++i) {
    group->Join(static_cast<KxPlayer>(i + 1));
    buffers[i].SetGroup(group, static_cast<KxPlayer>(i + 1));
  }
  group->Start();
  ASSERT_TRUE(group->SetMode(row.mode));
  uint64_t maxTo = 0;
  for (const Recording& r : row.members) maxTo = std::max(maxTo, r.to);
  const uint64_t recordingEnd = kStart + maxTo * kFrame;  // past the last frame's span
  // Each stream from `place`: the next frame it sends (or its end).
  uint64_t place = row.start;
  std::vector<uint64_t> next(n), expected(n);
  std::vector<bool> sentEnd(n, false);
  std::vector<ClockTime> streamAt(n), stallUntil(n);
  std::vector<uint64_t> pictures(n, 0);     // of the place
  std::vector<uint64_t> lastStretch(n, 0);  // of them, those less than kCatchUp before its end
  std::string firstMiss;
  const ClockTime t0 = clock->Now();
  auto open = [&](size_t i, ClockTime now) {
    const Recording& r = row.members[i];
    next[i] = expected[i] = std::max(place, r.from);
    sentEnd[i] = false;
    pictures[i] = 0;
    lastStretch[i] = 0;
    streamAt[i] = now + milliseconds(r.lateMs);
    stallUntil[i] = ClockTime{};
  };
  for (size_t i = 0; i < n; ++i) open(i, t0);
  uint64_t played = 0, lastPlayed = 0;
  std::string wentBack, pastEnd;
  const int totalMs = 60000;
  uint64_t tick = 0;
  for (ClockTime now = t0; now < t0 + milliseconds(totalMs); clock->Advance(kTick), now = clock->Now(), ++tick) {
    if (row.seekAtMs >= 0 && now == t0 + milliseconds(row.seekAtMs)) {
      place = row.seekTo;
      for (size_t i = 0; i < n; ++i) {
        buffers[i].Clear();
        group->Moved(static_cast<KxPlayer>(i + 1));
        ended[i] = false;
        open(i, now);
      }
      lastPlayed = 0;
    }
    for (size_t i = 0; i < n; ++i) {
      const Recording& r = row.members[i];
      while (now >= streamAt[i] && !sentEnd[i] && buffers[i].Size() < 8) {
        if (next[i] == r.stallAt && stallUntil[i] == ClockTime{}) stallUntil[i] = now + milliseconds(r.stallMs);
        if (next[i] == r.stallAt && now < stallUntil[i]) break;
        if (next[i] > r.stallAt && r.backEvery > 0 && (tick % r.backEvery != 0 || buffers[i].Size() > 0)) break;
        kxplay::HeldFrame frame;
        if (next[i] >= r.to) {
          frame.header.kind = kxframe::kEnd;
          sentEnd[i] = true;
        } else {
          frame.header.kind = kxframe::kVideo;
          frame.header.fps = 25;
          frame.header.key = next[i] % 25 == 0;
          frame.header.timestampUs = kStart + next[i]++ * kFrame;
        }
        frame.arrival = now;
        buffers[i].Push(std::move(frame));
      }
      kxplay::HeldFrame frame;
      ClockTime wake;
      for (int taken = 0; taken < r.perTick && buffers[i].Pop(now, frame, wake); ++taken) {
        if (frame.header.kind == kxframe::kEnd) {
          ended[i] = true;
          group->Ended(static_cast<KxPlayer>(i + 1));
          continue;
        }
        const uint64_t number = (frame.header.timestampUs - kStart) / kFrame;
        if (number != expected[i] && !(row.skips && number > expected[i]) && firstMiss.empty())
          firstMiss = "member " + std::to_string(i + 1) + " showed " + std::to_string(number) + " for " +
                      std::to_string(expected[i]);
        expected[i] = number + 1;
        ++pictures[i];
        if (number + 50 >= row.members[i].to) ++lastStretch[i];
      }
    }
    PumpMessages();
    played = group->NowUs();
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
    if (from >= r.to) continue;
    EXPECT_EQ(r.to, expected[i]) << "member " << i + 1 << " did not play to its end";
    if (!row.skips) {
      EXPECT_EQ(r.to - from, pictures[i]) << "member " << i + 1;
    } else {
      EXPECT_EQ(std::min<uint64_t>(50, r.to - from), lastStretch[i]) << "member " << i + 1 << " skipped to its end";
    }
  }
  if (maxTo <= place) {
    // Nothing anywhere: the played time stays where it was (0 at the start).
    if (row.seekAtMs < 0) { EXPECT_EQ(0u, played); }
  } else if (row.ends > 0) {
    // At the end: the newest picture, or within its span.
    EXPECT_GE(played, recordingEnd - kFrame);
    EXPECT_LE(played, recordingEnd);
  }
}

// Frames: 25 a second; at 1x 1500 a minute.
INSTANTIATE_TEST_SUITE_P(
    Table, SyncCourse,
    ::testing::Values(
        // Every member ended: the end is posted once, the played time stays.
        CourseRow{"EndsAtDifferentFrames", KXPLAY_MODE_FAST16, 16, {{0, 300}, {0, 500}, {0, 400}}},
        // Some playing: the clock runs with the slowest; one starts late, one
        // cannot keep up with 16x to its end.
        CourseRow{"OneStartsLate", KXPLAY_MODE_NORMAL, 1, {{0, 250}, {0, 250, UINT64_MAX, 0, 1000}}},
        CourseRow{"OneTooSlowFor16x", KXPLAY_MODE_FAST16, 16, {{0, 300}, {0, 300, UINT64_MAX, 0, 0, 1}}},
        // Ahead: a member whose recording starts later waits for the clock.
        CourseRow{"OneRecordedLater", KXPLAY_MODE_FAST4, 4, {{0, 600}, {200, 600}}},
        // Every member stalled, then back: the clock stands; nothing skipped.
        CourseRow{
            "EveryoneStalls", KXPLAY_MODE_FAST16, 16, {{0, 600, 300, 8000}, {0, 600, 300, 8200}, {0, 600, 300, 8400}}},
        // Catching up after the others ended: the clock stands for it, and
        // the played time neither runs past the end nor comes back.
        CourseRow{"CatchingUpAfterTheOthersEnded",
                  KXPLAY_MODE_FAST16,
                  16,
                  {{0, 500, 250, 15000, 0, 8, 8}, {0, 500}, {0, 500}, {0, 500}},
                  0,
                  -1,
                  0,
                  true},
        // Empty: nothing recorded where play starts for one member.
        CourseRow{"OneHasNothingAtTheStart",
                  KXPLAY_MODE_FAST16,
                  16,
                  {{1000, 1500, UINT64_MAX, 0, 400},
                   {1000, 1500, UINT64_MAX, 0, 400},
                   {1000, 1500, UINT64_MAX, 0, 400},
                   {0, 900}},
                  1000},
        CourseRow{"OneHasNothingAndTheOthersStartLate",
                  KXPLAY_MODE_NORMAL,
                  1,
                  {{0, 100, UINT64_MAX, 0, 1200}, {0, 100, UINT64_MAX, 0, 1200}, {0, 0}}},
        CourseRow{"OneHasNothingAfterASeek",
                  KXPLAY_MODE_FAST4,
                  4,
                  {{0, 900, UINT64_MAX, 0, 300}, {0, 900, UINT64_MAX, 0, 300}, {0, 300}},
                  0,
                  1000,
                  500},
        // Ended, then a seek back: it plays and ends again.
        CourseRow{"EndsThenASeekBack", KXPLAY_MODE_NORMAL, 1, {{0, 100}, {0, 150}}, 0, 8000, 50, false, 2},
        CourseRow{"NobodyHasAnything", KXPLAY_MODE_NORMAL, 1, {{0, 0}, {0, 0}}, 100},
        CourseRow{"NobodyHasAnythingAfterASeek", KXPLAY_MODE_NORMAL, 1, {{0, 300}, {0, 300}}, 0, 2000, 400}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
