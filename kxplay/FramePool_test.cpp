#include "kxplay/FramePool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
}

namespace {

using kxplay::FrameBytes;
using kxplay::FramePool;

std::vector<uint8_t> Bytes(size_t n, uint8_t value) { return std::vector<uint8_t>(n, value); }

// The copy holds the bytes, then zeros for the decoder to read past them.
TEST(FramePool, CopiesTheBytesAndPadsThemWithZeros) {
  FramePool pool;
  const auto frame = Bytes(3000, 0xAB);
  pool.Give(pool.Copy(Bytes(5000, 0xFF).data(), 5000));  // a used buffer, not cleared
  FrameBytes copy = pool.Copy(frame.data(), frame.size());
  ASSERT_EQ(copy.size(), frame.size());
  EXPECT_EQ(0, std::memcmp(copy.data(), frame.data(), frame.size()));
  for (size_t i = 0; i < AV_INPUT_BUFFER_PADDING_SIZE; ++i) ASSERT_EQ(0, copy.data()[frame.size() + i]) << i;
  EXPECT_TRUE(pool.Copy(frame.data(), 0).empty());
}

// A spare is used again by the smallest fit; one that the decoder still
// holds a reference to is left alone.
TEST(FramePool, UsesTheSmallestFreeSpareThatFits) {
  FramePool pool;
  const auto big = Bytes(100000, 1), small = Bytes(2000, 2);
  FrameBytes a = pool.Copy(big.data(), big.size());
  FrameBytes b = pool.Copy(small.data(), small.size());
  const uint8_t* bigBuffer = a.data();
  const uint8_t* smallBuffer = b.data();
  pool.Give(std::move(a));
  pool.Give(std::move(b));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(pool.Spares(), 2u);

  FrameBytes c = pool.Copy(small.data(), small.size());
  EXPECT_EQ(c.data(), smallBuffer);
  FrameBytes d = pool.Copy(small.data(), small.size());
  EXPECT_EQ(d.data(), bigBuffer);  // the only spare left that fits
  pool.Give(std::move(c));

  AVBufferRef* decoderHolds = av_buffer_ref(d.Buffer());
  pool.Give(std::move(d));
  FrameBytes e = pool.Copy(big.data(), big.size());
  EXPECT_NE(e.data(), bigBuffer);
  EXPECT_EQ(0, std::memcmp(decoderHolds->data, small.data(), small.size()));  // unchanged
  av_buffer_unref(&decoderHolds);
  FrameBytes f = pool.Copy(big.data(), big.size());
  EXPECT_EQ(f.data(), bigBuffer);
}

}  // namespace
