// The pictures of a recorded second show that second on the card's clock.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include "kxnet/RecordedStream.h"
#include "kxnet/TestCard.h"
#include "sdk/KxFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

namespace {

// The first picture of the encoded frames, as BGRA.
std::vector<uint8_t> FirstPicture(const kxnet::MappedSecond& loop) {
  std::vector<uint8_t> bgra;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (size_t i = 0; i < loop.Count() && bgra.empty(); ++i) {
    packet->data = const_cast<uint8_t*>(loop.Frame(i).data());
    packet->size = static_cast<int>(loop.Frame(i).size());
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
  EXPECT_EQ(spec.fps, static_cast<int>(chunk->Count()));
  EXPECT_TRUE(chunk->Key(0));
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

// A second that failed to encode is not kept as failed: the next play of it
// encodes it again, and so does a seek back to it in a play that met the
// failure; the end frame then says the stream is lost. Each run takes
// seconds of its own: the process keeps the seconds earlier runs encoded.
TEST(RecordedSeconds, AFailedEncodeIsTriedAgain) {
  static int64_t run = 0;
  kxnet::LoopSpec spec;
  spec.text.device = "failed encode";
  spec.width = 160;
  spec.height = 120;
  const int64_t t = 1700000000 + 10 * run++;
  kxnet::FailRecordedEncodes(1);
  EXPECT_FALSE(kxnet::RecordedSecond(spec, t));
  const auto second = kxnet::RecordedSecond(spec, t);
  ASSERT_TRUE(second);
  EXPECT_EQ(second, kxnet::RecordedSecond(spec, t)) << "kept once encoded";

  kxnet::RecordedSource source;
  source.spec = spec;
  source.audio = false;
  source.index.segments = {{-1, t + 1, t + 2, kxnet::kRecordNormal}};
  kxnet::RecordedStream stream(source);
  stream.Seek(t + 1, t + 2);
  kxnet::FailRecordedEncodes(1);
  kxnet::Bytes frame;
  EXPECT_FALSE(stream.Next(frame));
  EXPECT_TRUE(stream.Failed());
  stream.End(frame, true);
  kxframe::Header h;
  ASSERT_TRUE(kxframe::Parse(frame.data(), static_cast<int64_t>(frame.size()), h));
  EXPECT_EQ(kxframe::kEnd, h.kind);
  EXPECT_TRUE(h.lost);
  EXPECT_TRUE(h.newStart) << "the place's first frame";
  stream.Seek(t + 1, t + 2);
  EXPECT_TRUE(stream.Next(frame));
  EXPECT_FALSE(stream.Failed());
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

// A held play keeps at most kReadAheadBytes of video however few seconds
// that is (a camera at a high bit rate), and a seek drops them.
TEST(RecordedStreams, ReadAheadStopsAtItsBytes) {
  kxnet::RecordedSource source;
  source.spec.encoding = kxnet::LoopEncoding::kCamera;
  source.spec.kbps = 200000;  // some 5 MB a second
  source.audio = false;
  const int64_t t = 1700000000;
  source.index.segments = {{-1, t, t + 3600, kxnet::kRecordNormal}};
  kxnet::RecordedStream stream(source);
  stream.Seek(t, t + 3600);
  size_t seconds = 0, before = 0;
  for (; stream.ReadAhead(); ++seconds) {
    EXPECT_LT(before, kxnet::RecordedStream::kReadAheadBytes) << "read on past the bound";
    before = stream.AheadBytes();
  }
  EXPECT_LT(seconds, 20u);
  EXPECT_GE(stream.AheadBytes(), kxnet::RecordedStream::kReadAheadBytes);
  stream.Seek(t + 60, t + 3600);
  EXPECT_EQ(0u, stream.AheadBytes());
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_PLAIN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KX_PLAIN_ALLOCATOR 0
#endif
#endif
#ifndef KX_PLAIN_ALLOCATOR
#define KX_PLAIN_ALLOCATOR 1
#endif

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Two held plays of 704 x 576 read five minutes ahead, each on its own
// thread as a play does, then play it out. The process grows by about what
// they keep and an encoder's work space each, and once played, memory goes
// back. Each second used to leave an encoder's worth of the thread's heap
// behind, and none of it went back: held or played, the process grew by
// three to five times what was kept (by fifty at fifteen minutes).
TEST(ReadAheadMemory, CostsAboutWhatItKeepsAndGoesBackOncePlayed) {
  if (!KX_PLAIN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
  constexpr int kPlays = 2, kSeconds = 300;
  constexpr long kWorkKb = 16 << 10;  // an encoder and its card, per thread
  const int64_t t = 1700000000;
  kxnet::RecordedSource source;
  source.spec.text.device = "read-ahead memory";
  source.index.segments = {{-1, t, t + 3600, kxnet::kRecordNormal}};
  ASSERT_TRUE(kxnet::RecordedSecond(source.spec, t - 1));  // the codec's own first-use memory
  const long before = ResidentKb();
  std::vector<std::unique_ptr<kxnet::RecordedStream>> plays;
  for (int i = 0; i < kPlays; ++i) {
    source.channel = source.spec.text.channel = i;
    plays.push_back(std::make_unique<kxnet::RecordedStream>(source));
    plays.back()->Seek(t, t + 3600);
  }
  auto onEach = [&](const std::function<void(kxnet::RecordedStream&)>& work) {
    std::vector<std::thread> threads;
    for (auto& play : plays) threads.emplace_back([&] { work(*play); });
    for (auto& thread : threads) thread.join();
  };
  onEach([](kxnet::RecordedStream& play) {
    for (int i = 0; i < kSeconds; ++i) ASSERT_TRUE(play.ReadAhead());
  });
  long keptKb = 0;
  for (auto& play : plays) keptKb += static_cast<long>(play->AheadBytes() / 1024);
  const long heldKb = ResidentKb() - before;
  EXPECT_LE(heldKb, keptKb + kPlays * kWorkKb) << "kept " << keptKb << " KB";
  onEach([](kxnet::RecordedStream& play) {
    kxnet::Bytes frame;
    for (int i = 0; i < kSeconds * 50; ++i) ASSERT_TRUE(play.Next(frame));
    EXPECT_EQ(0u, play.AheadBytes());
  });
  // What stays: the cache of the last seconds encoded (most of those played
  // here), and work space; the rest goes back, the encoders' pages with it.
  const long playedKb = ResidentKb() - before;
  EXPECT_LE(playedKb, keptKb + kWorkKb) << "held " << heldKb << " KB, kept " << keptKb << " KB";
  EXPECT_GE(heldKb - playedKb, keptKb / 4) << "nothing went back: held " << heldKb << " KB, then " << playedKb;
}

// Every trim of the allocator's heaps in this process, counted and passed on.
std::atomic<int> g_trims{0};
#if KX_PLAIN_ALLOCATOR
}  // namespace
extern "C" int malloc_trim(size_t pad) {
  ++g_trims;
  static auto* real = reinterpret_cast<int (*)(size_t)>(dlsym(RTLD_NEXT, "malloc_trim"));
  return real ? real(pad) : 0;
}
namespace {
#endif

// What a recorder keeps of its recordings, the seconds it played (in the
// cache) and what a held play reads ahead, lies outside the allocator's
// heaps, and a seek that drops what was read ahead gives its memory back at
// once with no trim of them: a trim walks every heap under its lock, and
// each thread that allocates meanwhile (every pane's player) stands until
// it is done, for seconds with sixteen held plays.
TEST(ReadAheadMemory, LiesOutsideTheHeapsAndGoesBackWithoutATrim) {
  if (!KX_PLAIN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
  const int64_t t = 1700000000;
  kxnet::RecordedSource source;
  source.spec.text.device = "read-ahead outside the heaps";
  source.index.segments = {{-1, t, t + 3600, kxnet::kRecordNormal}};
  ASSERT_TRUE(kxnet::RecordedSecond(source.spec, t - 1));  // the codec's own first-use memory
  auto heapBytes = [] {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
  };
  kxnet::RecordedStream play(source);
  play.Seek(t, t + 3600);
  long heapBefore = heapBytes(), played = 0;
  kxnet::Bytes frame;
  for (int i = 0; i < 100 * 50; ++i) {
    ASSERT_TRUE(play.Next(frame));
    played += static_cast<long>(frame.size());
  }
  EXPECT_LT(heapBytes() - heapBefore, played / 4) << "played " << played << " bytes";
  heapBefore = heapBytes();
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(play.ReadAhead());
  const long kept = static_cast<long>(play.AheadBytes());
  EXPECT_LT(heapBytes() - heapBefore, kept / 4) << "kept " << kept << " bytes";
  const int trims = g_trims;
  const long heldKb = ResidentKb();
  play.Seek(t + 1800, t + 3600);
  EXPECT_EQ(0u, play.AheadBytes());
  EXPECT_EQ(trims, g_trims.load()) << "the heaps were trimmed";
  EXPECT_GE(heldKb - ResidentKb(), kept / 1024 * 3 / 4) << "kept " << kept / 1024 << " KB";
}

}  // namespace
