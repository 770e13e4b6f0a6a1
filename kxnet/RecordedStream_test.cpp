// The pictures of a recorded second show that second on the card's clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include "kxnet/RecordedStream.h"
#include "kxnet/TestCard.h"
#include "sdk/KxFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace {

// The first picture of the encoded frames, as BGRA.
std::vector<uint8_t> FirstPicture(const kxnet::EncodedLoop& loop) {
  std::vector<uint8_t> bgra;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (size_t i = 0; i < loop.frames.size() && bgra.empty(); ++i) {
    packet->data = const_cast<uint8_t*>(loop.frames[i].data());
    packet->size = static_cast<int>(loop.frames[i].size());
    avcodec_send_packet(ctx, packet);
    if (avcodec_receive_frame(ctx, frame) != 0) continue;
    bgra.resize(static_cast<size_t>(frame->width) * frame->height * 4);
    SwsContext* sws =
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
    uint8_t* dst[1] = {bgra.data()};
    const int stride[1] = {frame->width * 4};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
    sws_freeContext(sws);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  return bgra;
}

TEST(RecordedSeconds, ShowTheirOwnTimeOnTheCard) {
  kxnet::LoopSpec spec;
  spec.text.device = "clock check";
  spec.width = 320;
  spec.height = 240;
  const int64_t second = 1700000000;  // 2023-11-14 22:13:20 UTC
  auto chunk = kxnet::RecordedSecond(spec, second);
  ASSERT_TRUE(chunk);
  EXPECT_EQ(spec.fps, static_cast<int>(chunk->frames.size()));
  EXPECT_TRUE(chunk->key[0]);
  EXPECT_EQ(chunk, kxnet::RecordedSecond(spec, second));  // encoded once
  const std::vector<uint8_t> shown = FirstPicture(*chunk);
  ASSERT_EQ(static_cast<size_t>(320 * 240 * 4), shown.size());
  // Against the card drawn with this second's clock and with the next one's,
  // where the two differ: the picture is the first.
  kxnet::CardText right = spec.text, wrong = spec.text;
  right.clock = "2023-11-14 22:13:20";
  wrong.clock = "2023-11-14 22:13:21";
  std::vector<uint8_t> a, b;
  kxnet::DrawTestCard(right, 0, spec.fps, 320, 240, a);
  kxnet::DrawTestCard(wrong, 0, spec.fps, 320, 240, b);
  int64_t toRight = 0, toWrong = 0, differing = 0;
  for (size_t i = 0; i < shown.size(); i += 4) {
    if (a[i + 1] == b[i + 1]) continue;
    ++differing;
    toRight += std::abs(shown[i + 1] - a[i + 1]);
    toWrong += std::abs(shown[i + 1] - b[i + 1]);
  }
  ASSERT_GT(differing, 20);
  EXPECT_LT(toRight * 3, toWrong);
}

// What a held play reads ahead goes out as the stream would have sent it:
// the same frames in the same order, gaps skipped, to the span's end; after
// a seek it reads on from the new place.
TEST(RecordedStreams, ReadAheadKeepsTheFramesAndTheirOrder) {
  kxnet::RecordedSource source;
  source.spec.width = 160;
  source.spec.height = 120;
  source.audio = false;
  source.index.days = 0;
  const int64_t t = 1700000000;
  source.index.segments = {{-1, t, t + 2, kxnet::kRecordNormal}, {-1, t + 10, t + 12, kxnet::kRecordNormal}};
  auto readAhead = [](kxnet::RecordedStream& stream) {
    int seconds = 0;
    while (seconds < 10 && stream.ReadAhead()) ++seconds;
    return seconds;
  };
  // The frames after the first, read ahead or not, and after a seek back to
  // `seekTo` (0: none).
  auto frames = [&](bool ahead, int64_t seekTo) {
    kxnet::RecordedStream stream(source);
    stream.Seek(t, t + 20);
    std::vector<kxnet::Bytes> out;
    kxnet::Bytes frame;
    EXPECT_TRUE(stream.Next(frame));
    if (ahead) { EXPECT_EQ(3, readAhead(stream)) << "the recorded seconds after the first, gaps skipped"; }
    if (seekTo) stream.Seek(seekTo, t + 20);
    if (ahead && seekTo) { EXPECT_EQ(3, readAhead(stream)) << "the recorded seconds from the new place"; }
    while (stream.Next(frame)) out.push_back(frame);
    EXPECT_EQ(0, readAhead(stream)) << "nothing after the span";
    return out;
  };
  const auto plain = frames(false, 0);
  EXPECT_EQ(4u * 25 - 1, plain.size());
  EXPECT_EQ(plain, frames(true, 0));
  const auto sought = frames(true, t + 1);
  ASSERT_EQ(3u * 25, sought.size());
  kxframe::Header h;
  ASSERT_TRUE(kxframe::Parse(sought[0].data(), static_cast<int>(sought[0].size()), h));
  EXPECT_EQ(static_cast<uint64_t>(t + 1) * 1000000, h.timestampUs);
  EXPECT_TRUE(h.newStart);
}

}  // namespace
