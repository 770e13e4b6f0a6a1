// The seconds a held play reads ahead, kept in blocks mapped for them alone:
// each second comes back as it went in, and each block goes back to the
// system once none of its seconds is kept or playing.
#include <gtest/gtest.h>

#include "kxnet/MappedSeconds.h"

namespace {

using kxnet::MappedSeconds;

// A second of `frames` frames of `size` bytes each, every byte telling the
// second and the frame apart; a key frame every 5.
kxnet::EncodedLoop MadeSecond(int64_t at, size_t frames, size_t size) {
  kxnet::EncodedLoop loop;
  loop.width = 352;
  loop.height = 288;
  loop.fps = static_cast<int>(frames);
  for (size_t i = 0; i < frames; ++i) {
    loop.frames.emplace_back(size + i % 3, static_cast<uint8_t>(at * 7 + i));
    loop.key.push_back(i % 5 == 0);
  }
  return loop;
}

void ExpectSame(const kxnet::EncodedLoop& loop, int64_t at, const MappedSeconds::Second& kept) {
  ASSERT_TRUE(kept);
  EXPECT_EQ(at, kept.At());
  EXPECT_EQ(loop.width, kept.Width());
  EXPECT_EQ(loop.height, kept.Height());
  EXPECT_EQ(loop.fps, kept.Fps());
  ASSERT_EQ(loop.frames.size(), kept.Frames());
  size_t bytes = 0;
  for (size_t i = 0; i < loop.frames.size(); ++i) {
    EXPECT_EQ(loop.key[i], kept.Key(i)) << "frame " << i;
    ASSERT_EQ(loop.frames[i].size(), kept.Size(i)) << "frame " << i;
    EXPECT_EQ(loop.frames[i], kxnet::Bytes(kept.Data(i), kept.Data(i) + kept.Size(i))) << "frame " << i;
    bytes += loop.frames[i].size();
  }
  EXPECT_EQ(bytes, kept.Bytes());
}

TEST(MappedSeconds, GiveBackEachSecondAsItWentIn) {
  MappedSeconds seconds;
  std::vector<kxnet::EncodedLoop> loops;
  size_t bytes = 0;
  for (int64_t at = 100; at < 110; ++at) {
    loops.push_back(MadeSecond(at, 25, 1000 + 50 * at));
    ASSERT_TRUE(seconds.Push(at, loops.back()));
    for (const kxnet::Bytes& frame : loops.back().frames) bytes += frame.size();
  }
  EXPECT_EQ(10u, seconds.Count());
  EXPECT_EQ(bytes, seconds.Bytes());
  EXPECT_EQ(100, seconds.Front().At());
  EXPECT_EQ(109, seconds.Back().At());
  for (int64_t at = 100; at < 110; ++at) {
    const MappedSeconds::Second kept = seconds.TakeFront();
    bytes -= kept.Bytes();
    EXPECT_EQ(bytes, seconds.Bytes());
    ExpectSame(loops[static_cast<size_t>(at - 100)], at, kept);
  }
  EXPECT_TRUE(seconds.Empty());
}

TEST(MappedSeconds, ABlockGoesBackOnceNoneOfItsSecondsIsKeptOrPlaying) {
  const size_t before = MappedSeconds::MappedBytes();
  {
    MappedSeconds seconds;
    // Three seconds to a block.
    const size_t frame = MappedSeconds::kBlockBytes / 90;
    for (int64_t at = 0; at < 9; ++at) ASSERT_TRUE(seconds.Push(at, MadeSecond(at, 25, frame)));
    EXPECT_EQ(before + 3 * MappedSeconds::kBlockBytes, MappedSeconds::MappedBytes());
    // The first block's seconds played, the last of them still playing: it stays.
    seconds.TakeFront();
    seconds.TakeFront();
    MappedSeconds::Second playing = seconds.TakeFront();
    EXPECT_EQ(before + 3 * MappedSeconds::kBlockBytes, MappedSeconds::MappedBytes());
    ExpectSame(MadeSecond(2, 25, frame), 2, playing);
    playing = seconds.TakeFront();  // the next one plays: the first block goes
    EXPECT_EQ(before + 2 * MappedSeconds::kBlockBytes, MappedSeconds::MappedBytes());
    // The last of what was kept taken to play: only its block stays, while it plays.
    while (seconds.Count() > 1) seconds.TakeFront();
    playing = seconds.TakeFront();
    EXPECT_EQ(before + MappedSeconds::kBlockBytes, MappedSeconds::MappedBytes());
    playing = {};
    EXPECT_EQ(before, MappedSeconds::MappedBytes());
    // A seek drops what is kept: every block goes at once.
    for (int64_t at = 0; at < 9; ++at) ASSERT_TRUE(seconds.Push(at, MadeSecond(at, 25, frame)));
    seconds.Clear();
    EXPECT_EQ(0u, seconds.Bytes());
    EXPECT_EQ(before, MappedSeconds::MappedBytes());
    // And so does the end of the stream.
    for (int64_t at = 0; at < 9; ++at) ASSERT_TRUE(seconds.Push(at, MadeSecond(at, 25, frame)));
  }
  EXPECT_EQ(before, MappedSeconds::MappedBytes());
}

TEST(MappedSeconds, ASecondLargerThanABlockGetsOneOfItsOwn) {
  const size_t before = MappedSeconds::MappedBytes();
  MappedSeconds seconds;
  const kxnet::EncodedLoop small = MadeSecond(1, 25, 1000);
  const kxnet::EncodedLoop large = MadeSecond(2, 25, MappedSeconds::kBlockBytes / 10);  // 2.5 blocks
  ASSERT_TRUE(seconds.Push(1, small));
  ASSERT_TRUE(seconds.Push(2, large));
  ASSERT_TRUE(seconds.Push(3, small));
  EXPECT_GE(MappedSeconds::MappedBytes(), before + MappedSeconds::kBlockBytes + 25 * (MappedSeconds::kBlockBytes / 10));
  ExpectSame(small, 1, seconds.TakeFront());
  ExpectSame(large, 2, seconds.TakeFront());
  ExpectSame(small, 3, seconds.TakeFront());
  EXPECT_EQ(before, MappedSeconds::MappedBytes());
}

TEST(MappedSeconds, ASecondWithoutFramesIsKeptToo) {
  MappedSeconds seconds;
  kxnet::EncodedLoop none;
  ASSERT_TRUE(seconds.Push(7, none));
  const MappedSeconds::Second kept = seconds.TakeFront();
  EXPECT_EQ(7, kept.At());
  EXPECT_EQ(0u, kept.Frames());
  EXPECT_EQ(0u, kept.Bytes());
}

}  // namespace
