// A synchronous group's clock waits for a member that is held up, so no
// member falls behind the others by more than the frame it shows.
#include "kxplay/SyncGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include "platform/Clock.h"

namespace {

using std::chrono::milliseconds;
constexpr uint64_t kFrame = 40000;  // 25 fps
constexpr uint64_t kStart = 1000000000;

class SyncClock : public ::testing::Test {
 protected:
  void SetUp() override {
    group.Join(kFast);
    group.Join(kSlow);
    group.Start();
    // Both hold their first frame: the clock starts there, and it is due.
    ClockTime wake;
    ASSERT_FALSE(group.Due(kFast, kStart, 25, t0, wake));  // the other holds nothing yet
    ASSERT_TRUE(group.Due(kSlow, kStart, 25, t0, wake));
    ASSERT_TRUE(group.Due(kFast, kStart, 25, t0, wake));
  }
  bool Due(KxPlayer member, uint64_t us, int atMs) {
    ClockTime wake;
    return group.Due(member, us, 25, t0 + milliseconds(atMs), wake);
  }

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
  // The slow one ran dry; past the wait the other played on.
  group.Empty(kSlow, t0 + milliseconds(10));
  EXPECT_TRUE(Due(kFast, kStart + 125 * kFrame, 5000));
  // Its frames come again from where it stopped: due at once, while the
  // clock stands for it,
  EXPECT_TRUE(Due(kSlow, kStart + kFrame, 5000));
  EXPECT_FALSE(Due(kFast, kStart + 126 * kFrame, 5100));
  // also while its buffer is empty again for a moment,
  group.Empty(kSlow, t0 + milliseconds(5100));
  EXPECT_FALSE(Due(kFast, kStart + 126 * kFrame, 8000));
  // but not once its stream has stalled again for longer.
  EXPECT_TRUE(Due(kFast, kStart + 126 * kFrame, 8140));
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
// less than the jump behind, or later than the wait (a stalled stream), the
// member plays what it missed at once, while the clock stands for it, and the
// other stands only for that.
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
    ClockTime wake;
    return group.Due(member, place + frame * kFrame, 25, t0 + milliseconds(atMs + ms), wake);
  };
  const uint64_t shown = static_cast<uint64_t>(row.lateMs) / 40;
  const int shownMs = static_cast<int>(shown) * 40;
  ASSERT_TRUE(due(other, shown, 0));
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
  ClockTime wake;
  EXPECT_FALSE(group.Due(kOnTime, kStart, 25, t0, wake));
  EXPECT_TRUE(group.Due(kOnTime, kStart, 25, t0 + milliseconds(1500), wake));
  ExpectCatchUp(group, t0, kLate, kOnTime, kStart, 1500 + GetParam().lateMs, GetParam());
}

INSTANTIATE_TEST_SUITE_P(FirstFrames, SyncLateToTheStart, kLateRows, LateName);

// A member whose buffer runs dry in mid-play (its stream stalls) while the
// other plays on, on the test clock: each plays up to four frames a 5 ms
// tick, as a busy player thread would. The dry one's frames come back from
// where its stream stopped, at twice the speed of play: it catches up with
// its buffer empty now and then, as a stream that sends as fast as it can
// leaves it.
struct DrySpell {
  const char* name;
  int mode;  // the group's play mode
  double rate;
  int dryMs;  // wall time without frames
};
void PrintTo(const DrySpell& spell, std::ostream* out) { *out << spell.name; }

class SyncDrySpell : public ::testing::TestWithParam<DrySpell> {
 protected:
  void SetUp() override { previous = SetClock(clock); }
  void TearDown() override { SetClock(previous); }

  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  std::shared_ptr<Clock> previous;
};

TEST_P(SyncDrySpell, TheMemberPlaysAgainAndRejoinsTheClock) {
  const DrySpell spell = GetParam();
  constexpr KxPlayer kOn = 1, kDry = 2;
  constexpr auto kTick = milliseconds(5);
  kxplay::SyncGroup group;
  group.Join(kOn);
  group.Join(kDry);
  group.Start();
  ASSERT_TRUE(group.SetMode(spell.mode));
  uint64_t next[3] = {0, kStart, kStart}, shown[3] = {0, 0, 0};
  const ClockTime t0 = clock->Now();
  const ClockTime dryFrom = t0 + milliseconds(1000), dryTo = dryFrom + milliseconds(spell.dryMs);
  // At twice the speed of play it has caught up after half its spell.
  const ClockTime caughtUp = dryTo + milliseconds(spell.dryMs / 2 + 1000), end = caughtUp + milliseconds(1000);
  uint64_t onAtDry = 0, onAtBack = 0, dryAtBack = 0, widest = 0, sent = 0;
  for (ClockTime now = t0; now < end; clock->Advance(kTick), now = clock->Now()) {
    if (now >= dryFrom && onAtDry == 0) onAtDry = shown[kOn];
    if (now >= dryTo && onAtBack == 0) {
      onAtBack = shown[kOn];
      dryAtBack = shown[kDry];
      sent = next[kDry];
    }
    if (now >= dryTo) sent += static_cast<uint64_t>(2 * spell.rate * 5000);
    for (KxPlayer member : {kOn, kDry}) {
      const bool holds = member == kOn || now < dryFrom || (now >= dryTo && next[kDry] < sent);
      ClockTime wake;
      if (!holds) group.Empty(member, now);
      for (int frame = 0; holds && frame < 4 && group.Due(member, next[member], 25, now, wake); ++frame) {
        shown[member] = next[member], next[member] += kFrame;
        if (member == kDry && now >= dryTo && next[kDry] >= sent) break;
      }
    }
    // Once it has had time to catch up, the two show the same moment.
    if (now >= caughtUp)
      widest = std::max(widest, shown[kOn] > shown[kDry] ? shown[kOn] - shown[kDry] : shown[kDry] - shown[kOn]);
  }
  // The other waited for it a while, then played on; it played again after.
  const double waitMs = std::chrono::duration<double, std::milli>(kxplay::SyncGroup::kDryWait).count();
  EXPECT_NEAR(static_cast<double>(onAtBack - onAtDry), std::max(0.0, spell.dryMs - waitMs) * 1000 * spell.rate,
              2.0 * kFrame * spell.rate);
  EXPECT_GT(shown[kDry], dryAtBack + 25 * kFrame);
  // Within a frame span of wall time at that speed, and three frames at least.
  EXPECT_LE(widest, std::max<uint64_t>(3 * kFrame, static_cast<uint64_t>(kFrame * spell.rate)))
      << "shown " << shown[kOn] << " and " << shown[kDry];
}

INSTANTIATE_TEST_SUITE_P(MidPlay, SyncDrySpell,
                         ::testing::Values(DrySpell{"OneSecond", KXPLAY_MODE_NORMAL, 1, 1000},
                                           DrySpell{"LessThanTheJump", KXPLAY_MODE_NORMAL, 1, 1900},
                                           DrySpell{"MoreThanTheJump", KXPLAY_MODE_NORMAL, 1, 2100},
                                           DrySpell{"JustInsideTheWait", KXPLAY_MODE_NORMAL, 1, 2900},
                                           DrySpell{"JustOutsideTheWait", KXPLAY_MODE_NORMAL, 1, 3100},
                                           DrySpell{"TenSeconds", KXPLAY_MODE_NORMAL, 1, 10000},
                                           DrySpell{"At16xLessThanTheJump", KXPLAY_MODE_FAST16, 16, 100},
                                           DrySpell{"At16xFarPastTheJump", KXPLAY_MODE_FAST16, 16, 1000},
                                           DrySpell{"At16xJustInsideTheWait", KXPLAY_MODE_FAST16, 16, 2900},
                                           DrySpell{"At16xJustOutsideTheWait", KXPLAY_MODE_FAST16, 16, 3100},
                                           DrySpell{"At16xPastTheWait", KXPLAY_MODE_FAST16, 16, 4000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
