// A synchronous group's clock waits for a member that is held up, so no
// member falls behind the others by more than the frame it shows.
#include "kxplay/SyncGroup.h"

#include <gtest/gtest.h>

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

TEST_F(SyncClock, MembersThatHoldNothingOrHaveEndedDoNotHoldIt) {
  group.Empty(kSlow);
  EXPECT_TRUE(Due(kFast, kStart + 5 * kFrame, 200));
  // Frames again, behind the clock: it stands for them until they are played.
  EXPECT_TRUE(Due(kSlow, kStart + kFrame, 200));
  EXPECT_FALSE(Due(kFast, kStart + 6 * kFrame, 400));
  group.Ended(kSlow);
  EXPECT_TRUE(Due(kFast, kStart + 6 * kFrame, 440));
}

TEST_F(SyncClock, AMemberWhoseFramesComeLateAfterASeekIsWaitedFor) {
  constexpr uint64_t kSought = kStart + 1800ULL * 1000000;
  // A seek: the fast one drops its frames for those of the new place, the
  // slow one has played out what it held and waits for its own.
  group.Moved(kFast);
  group.Empty(kSlow);
  EXPECT_TRUE(Due(kFast, kSought, 100));  // the group jumps with the one that holds frames
  EXPECT_TRUE(Due(kFast, kSought + 75 * kFrame, 3100));
  // The slow one's first frame of the new place, 3 s late (a busy machine):
  // the clock goes back for it rather than leave it waiting for a jump, and
  // the fast one waits until it has caught up.
  group.Moved(kSlow);
  EXPECT_TRUE(Due(kSlow, kSought, 3100));
  EXPECT_FALSE(Due(kFast, kSought + 76 * kFrame, 3100));
  EXPECT_TRUE(Due(kSlow, kSought + 75 * kFrame, 6100));
  EXPECT_TRUE(Due(kSlow, kSought + 76 * kFrame, 6140));
  EXPECT_TRUE(Due(kFast, kSought + 76 * kFrame, 6140));
}

TEST(SyncGroupLate, AMemberWhoseFirstFramesComeLateIsWaitedFor) {
  constexpr KxPlayer kOnTime = 1, kLate = 2;
  kxplay::SyncGroup group;
  group.Join(kOnTime);
  group.Join(kLate);
  group.Start();
  const ClockTime t0 = ClockTime{} + std::chrono::hours(1);
  ClockTime wake;
  auto due = [&](KxPlayer member, uint64_t us, int atMs) {
    return group.Due(member, us, 25, t0 + milliseconds(atMs), wake);
  };
  // Only one holds frames: the clock starts without the other after a while.
  EXPECT_FALSE(due(kOnTime, kStart, 0));
  EXPECT_TRUE(due(kOnTime, kStart, 1500));
  EXPECT_TRUE(due(kOnTime, kStart + 75 * kFrame, 4500));  // 3 s on
  // The other's first frame, from the same start, 3 s late: the clock goes
  // back for it, and the first waits until the late one has caught up.
  EXPECT_TRUE(due(kLate, kStart, 4500));
  EXPECT_FALSE(due(kOnTime, kStart + 76 * kFrame, 4500));
  EXPECT_TRUE(due(kLate, kStart + kFrame, 4540));
  EXPECT_TRUE(due(kLate, kStart + 75 * kFrame, 7500));
  EXPECT_TRUE(due(kLate, kStart + 76 * kFrame, 7540));
  EXPECT_TRUE(due(kOnTime, kStart + 76 * kFrame, 7540));
}

}  // namespace
