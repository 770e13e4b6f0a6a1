#include "kxplay/JitterBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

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

// A live player's latency after a spell in which nothing came: a device
// films at 25 fps (each picture followed by its sound, a key frame every
// `gop`), holds what it films for `spellMs`, keeping the last `keptMs` of it
// (older frames dropped up to a key frame, as a camera's buffer does), then
// delivers that backlog at once, as much as the buffer takes each 10 ms,
// and goes on in time. Shortly after, the picture shown lies within the
// cushion plus the margin of what the device films now, and stays there;
// every picture played can be decoded, and the picture never stands still
// long.
struct SpellCase {
  const char* name;
  int cushionMs;
  int gop;
  int startMs;  // steady play before the spell (0: the spell is the start)
  int spellMs;
  int keptMs;
  bool keepsAll;  // within the margin: nothing is skipped
};

TEST(JitterBuffer, LiveLatencyReturnsToTheBoundAfterABacklogComesInABurst) {
  const SpellCase cases[] = {
      {"10 s backlog after 10 s of nothing", 200, 25, 2000, 10000, 10000, false},
      {"10 s backlog, no cushion", 0, 25, 2000, 10000, 10000, false},
      {"10 s backlog, a key frame every 4 s", 200, 100, 2000, 10000, 10000, false},
      {"30 s of nothing, 2 s kept", 200, 25, 2000, 30000, 2000, false},
      {"a late start: 1.2 s at once", 200, 25, 0, 1200, 1200, false},
      {"a short spell plays every frame", 200, 25, 2000, 250, 250, true},
  };
  constexpr uint64_t kFrameMs = 40;
  for (const SpellCase& c : cases) {
    SCOPED_TRACE(c.name);
    JitterBuffer b;
    b.SetCushion(c.cushionMs > 0, c.cushionMs);
    b.SetBounded(true);
    // Every picture handed in is either taken or told as skipped, in order:
    // the frame rate counts them all.
    uint64_t pushedPictures = 0, countedPictures = 0, lastCountedUs = 0;
    bool inOrder = true;
    auto count = [&](uint64_t us) {
      inOrder = inOrder && us > lastCountedUs;
      lastCountedUs = us;
      ++countedPictures;
    };
    b.OnSkippedPicture(count);
    const ClockTime t0 = Now();
    std::deque<kxframe::Header> device;  // filmed, not yet taken
    uint64_t filmed = 0;                 // pictures filmed
    uint64_t shownMs = 0, lastDecodedMs = 0, shownAtMs = 0;
    bool chain = false, any = false;
    int broken = 0, frozenMs = 0, lateSounds = 0;
    uint64_t newestMs = 0;  // of the frames handed in
    const uint64_t spellEnd = c.startMs + c.spellMs;
    const uint64_t bound = c.cushionMs + JitterBuffer::kLatencyMargin.count();
    for (uint64_t t = 0; t <= spellEnd + 3000; t += 10) {
      const ClockTime now = t0 + milliseconds(t);
      for (; filmed * kFrameMs <= t; ++filmed) {
        kxframe::Header v = Video(1000 + filmed * kFrameMs, now).header;
        v.key = filmed % c.gop == 0;
        kxframe::Header a = v;
        a.kind = kxframe::kAudio;
        a.key = false;
        device.push_back(v);
        device.push_back(a);
      }
      const bool held = t >= static_cast<uint64_t>(c.startMs) && t < spellEnd;
      if (held) {
        while (!device.empty() && device.front().timestampUs / 1000 + c.keptMs < 1000 + t) device.pop_front();
        while (!device.empty() && !device.front().key) device.pop_front();
      }
      while (!held && !device.empty()) {
        HeldFrame frame;
        frame.header = device.front();
        frame.arrival = now;
        const bool picture = frame.header.kind == kxframe::kVideo;
        const uint64_t ms = frame.header.timestampUs / 1000;
        if (!b.Push(std::move(frame))) break;
        newestMs = ms;
        if (picture) ++pushedPictures;
        device.pop_front();
      }
      HeldFrame f;
      ClockTime wake;
      while (b.Pop(now, f, wake)) {
        // Sound comes within the bound of the newest frame handed in, or
        // not at all.
        if (f.header.kind == kxframe::kAudio && t > spellEnd &&
            newestMs - f.header.timestampUs / 1000 > bound + kFrameMs)
          ++lateSounds;
        if (f.header.kind != kxframe::kVideo) continue;
        count(f.header.timestampUs);
        const uint64_t ms = f.header.timestampUs / 1000;
        chain = f.header.key || (chain && ms == lastDecodedMs + kFrameMs);
        if (!chain) {
          ++broken;
          continue;
        }
        lastDecodedMs = ms;
        shownMs = ms;
        shownAtMs = t;
        any = true;
      }
      // From 1 s after the spell: within the bound of the present.
      const uint64_t presentMs = 1000 + (filmed - 1) * kFrameMs;
      if (t >= spellEnd + 1000) {
        ASSERT_LE(presentMs - shownMs, bound) << "at " << t << " ms, showing " << shownMs << " of " << presentMs;
      }
      if (any && t > spellEnd) frozenMs = std::max(frozenMs, static_cast<int>(t - shownAtMs));
    }
    EXPECT_EQ(0, broken) << "pictures that cannot be decoded";
    EXPECT_EQ(0, lateSounds) << "sound played late after the spell";
    HeldFrame rest;
    ClockTime wake;
    for (ClockTime later = t0 + milliseconds(spellEnd + 4000); b.Size() > 0; later += milliseconds(10))
      while (b.Pop(later, rest, wake))
        if (rest.header.kind == kxframe::kVideo) count(rest.header.timestampUs);
    EXPECT_EQ(pushedPictures, countedPictures) << "pictures neither taken nor told as skipped";
    EXPECT_TRUE(inOrder);
    EXPECT_LE(frozenMs, 300) << "the picture stood still after the spell";
    if (c.keepsAll) {
      EXPECT_EQ(0u, b.Skipped());
    } else {
      EXPECT_GT(b.Skipped(), 0u);
    }
  }
}

}  // namespace
