#include "kxplay/JitterBuffer.h"

#include <gtest/gtest.h>

namespace {

using kxplay::HeldFrame;
using kxplay::JitterBuffer;
using std::chrono::milliseconds;

HeldFrame Video(uint64_t ms, ClockTime arrival) {
  HeldFrame f;
  f.header.kind = kxframe::kVideo;
  f.header.timestampUs = ms * 1000;
  f.arrival = arrival;
  return f;
}

// Pops every frame due at `now`; their timestamps in ms.
std::vector<uint64_t> Due(JitterBuffer& b, ClockTime now) {
  std::vector<uint64_t> out;
  HeldFrame f;
  ClockTime wake;
  while (b.Pop(now, f, wake)) out.push_back(f.header.timestampUs / 1000);
  return out;
}

TEST(JitterBuffer, HoldsTheCushionThenPlaysByTimestamps) {
  JitterBuffer b;
  b.SetCushion(true, 200);
  const ClockTime t0 = Now();
  // Frames 40 ms apart arrive in a burst after a gap.
  for (uint64_t ms = 0; ms <= 120; ms += 40) ASSERT_TRUE(b.Push(Video(1000 + ms, t0)));
  EXPECT_EQ(std::vector<uint64_t>{}, Due(b, t0 + milliseconds(100))) << "cushion not full yet";
  // The first frame has waited the depth: play starts, one frame at a time.
  EXPECT_EQ(std::vector<uint64_t>{1000}, Due(b, t0 + milliseconds(200)));
  EXPECT_EQ(std::vector<uint64_t>{}, Due(b, t0 + milliseconds(239)));
  EXPECT_EQ((std::vector<uint64_t>{1040, 1080}), Due(b, t0 + milliseconds(280)));
  EXPECT_FALSE(b.TakeUnderrun());
  EXPECT_EQ(std::vector<uint64_t>{1120}, Due(b, t0 + milliseconds(330)));
  EXPECT_TRUE(b.TakeUnderrun()) << "ran dry while playing";
  EXPECT_FALSE(b.TakeUnderrun()) << "said once";
}

TEST(JitterBuffer, AFullCushionStartsAtOnceAndAJumpRestartsTheClock) {
  JitterBuffer b;
  b.SetCushion(true, 100);
  const ClockTime t0 = Now();
  for (uint64_t ms = 0; ms <= 100; ms += 20) b.Push(Video(ms, t0));
  EXPECT_EQ(std::vector<uint64_t>{0}, Due(b, t0)) << "frames spanning the depth are held";
  b.Push(Video(3600000, t0));  // an hour later: the device's clock moved
  EXPECT_EQ((std::vector<uint64_t>{20, 40, 60, 80, 100, 3600000}), Due(b, t0 + milliseconds(100)));
}

TEST(JitterBuffer, WithoutCushionEveryFrameIsDueAndAFullBufferRefuses) {
  JitterBuffer b;
  b.SetCushion(false, 200);
  const ClockTime t0 = Now();
  for (size_t i = 0; i < JitterBuffer::kCapacity; ++i) ASSERT_TRUE(b.Push(Video(i * 40, t0)));
  EXPECT_FALSE(b.Push(Video(99999, t0)));
  EXPECT_EQ(JitterBuffer::kCapacity, Due(b, t0).size());
  EXPECT_TRUE(b.Push(Video(99999, t0)));
  b.Clear();
  EXPECT_EQ(0u, b.Size());
}

}  // namespace
