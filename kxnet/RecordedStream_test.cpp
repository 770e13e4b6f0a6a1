// The pictures of a recorded second show that second on the card's clock.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include "kxnet/RecordedStream.h"
#include "kxnet/TestCard.h"
#include "sdk/KxFrame.h"
#include "testing/Eventually.h"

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

// What a held play reads ahead is kept outside the allocator's heaps, and
// encoding it leaves nothing there: neither its frames nor the cache's copy
// of them, which would pin the encoder's freed buffers in the play thread's
// heap.
TEST(ReadAheadMemory, KeptOutsideTheAllocatorsHeaps) {
  if (!KX_PLAIN_ALLOCATOR) GTEST_SKIP() << "the sanitizer's allocator keeps its own count";
  const int64_t t = 1700000000;
  kxnet::RecordedSource source;
  source.spec.text.device = "outside the heaps";
  source.index.segments = {{-1, t, t + 3600, kxnet::kRecordNormal}};
  ASSERT_TRUE(kxnet::RecordedSecond(source.spec, t - 1));  // the codec's own first-use memory
  kxnet::RecordedStream stream(source);
  stream.Seek(t, t + 3600);
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(stream.ReadAhead());
  const size_t inUse = mallinfo2().uordblks;
  EXPECT_LT(inUse > before ? inUse - before : 0, stream.AheadBytes() / 4)
      << "the heaps hold what was read ahead: " << stream.AheadBytes() << " bytes read ahead";
  EXPECT_GE(kxnet::MappedSeconds::MappedBytes(), stream.AheadBytes());
}

// A second for one who keeps a copy of its own is the cache's when the cache
// holds it, and else is not kept there.
TEST(RecordedSeconds, ForACopyComeFromTheCacheOrStayOutOfIt) {
  kxnet::LoopSpec spec;
  spec.text.device = "uncached";
  spec.width = 320;
  spec.height = 240;
  const int64_t second = 1700000000;
  const auto cached = kxnet::RecordedSecond(spec, second);
  EXPECT_EQ(cached, kxnet::UncachedSecond(spec, second));
  const auto once = kxnet::UncachedSecond(spec, second + 1);
  ASSERT_TRUE(once);
  EXPECT_EQ(static_cast<size_t>(spec.fps), once->frames.size());
  const auto again = kxnet::RecordedSecond(spec, second + 1);
  EXPECT_NE(once, again) << "kept in the cache";
  EXPECT_EQ(once->frames, again->frames);
}

// A decoder's way with memory: it allocates and frees picture-sized buffers
// round after round, from its thread's heap. Its heap first holds many freed
// pages, kept apart by small live blocks, as a decoder's heap does after a
// while of play (the host keeps freed memory). It notes the longest round
// in which it waited, asleep, for something another thread held (a
// voluntary switch: the allocator's lock); a round the scheduler merely
// took the processor from does not count, so a loaded machine changes
// nothing.
class AllocatingThread {
 public:
  explicit AllocatingThread(size_t freedPages) {
    m_thread = std::thread([this, freedPages] { Run(freedPages); });
    while (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~AllocatingThread() {
    m_stop = true;
    m_thread.join();
  }
  // From now on, rounds that wait count.
  void Watch() { m_watching = true; }
  // How many rounds it has made.
  int64_t Rounds() const { return m_rounds; }
  // The longest round that waited since Watch, in ms; watching stops.
  double LongestWaitMs() {
    m_watching = false;
    std::lock_guard<std::mutex> lock(m_mutex);  // a round begun while watching has ended
    return m_longestUs / 1000.0;
  }

 private:
  static long Sleeps() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
  }
  void Run(size_t freedPages) {
    constexpr size_t kPage = 4096;
    std::vector<void*> live;
    {
      std::vector<void*> freed;
      for (size_t i = 0; i < freedPages; ++i) {
        void* block = std::malloc(2 * kPage);  // a whole page inside, whatever the alignment
        std::memset(block, 1, 2 * kPage);
        freed.push_back(block);
        live.push_back(std::malloc(64));
      }
      for (void* block : freed) std::free(block);
    }
    m_ready = true;
    while (!m_stop) {
      std::lock_guard<std::mutex> lock(m_mutex);
      const bool watching = m_watching;
      const long sleeps = Sleeps();
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 8; ++i) {
        void* volatile picture = std::malloc(100 << 10);  // from the heap, under its lock
        std::memset(picture, 2, 4096);
        std::free(picture);
      }
      const auto took = std::chrono::steady_clock::now() - start;
      ++m_rounds;
      if (watching && Sleeps() != sleeps)
        m_longestUs =
            std::max<int64_t>(m_longestUs, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    }
    for (void* block : live) std::free(block);
  }

  std::thread m_thread;
  std::atomic<bool> m_ready{false}, m_stop{false}, m_watching{false};
  std::atomic<int64_t> m_rounds{0};
  std::mutex m_mutex;
  int64_t m_longestUs = 0;
};

// What a held play read ahead goes back to the system without holding up
// any other thread: played out, or dropped by a seek, while three threads
// allocate as decoders do, none of them waits on it longer than kHeldMs.
// malloc_trim(0), which gave it back before, held each heap's lock while it
// walked the heap, page by freed page, and a thread allocating from that
// heap waited the whole walk: a quarter of a second with the decoder's heap
// here; in the host, up to seconds with sixteen channels held, every pane
// standing with it.
class ReadAheadGiveBack : public testing::TestWithParam<bool> {};

TEST_P(ReadAheadGiveBack, HoldsUpNoThreadThatAllocates) {
  if (!KX_PLAIN_ALLOCATOR) GTEST_SKIP() << "the freeze was glibc's allocator's";
  const bool bySeek = GetParam();
  constexpr double kHeldMs = 50;
  const int64_t t = 1700000000;
  kxnet::RecordedSource source;
  source.spec.text.device = "give back";
  source.spec.width = 320;
  source.spec.height = 240;
  source.audio = false;
  source.index.segments = {{-1, t, t + 3600, kxnet::kRecordNormal}};
  kxnet::RecordedStream stream(source);
  stream.Seek(t, t + 3600);
  constexpr int kSeconds = 20;
  for (int i = 0; i < kSeconds; ++i) ASSERT_TRUE(stream.ReadAhead());
  ASSERT_GT(stream.AheadBytes(), 0u);
  // The decoders: one whose heap holds 160 MB of freed pages (a walk of it
  // took 0.23 to 0.3 s), and two that keep the processors busy as decoders
  // do (each page given back then costs more: the other processors' address
  // caches are flushed).
  std::vector<std::unique_ptr<AllocatingThread>> decoders;
  decoders.push_back(std::make_unique<AllocatingThread>(20000));
  for (int i = 0; i < 2; ++i) decoders.push_back(std::make_unique<AllocatingThread>(0));
  // Every one of them busy at it when the memory goes back.
  for (auto& decoder : decoders) {
    decoder->Watch();
    const int64_t rounds = decoder->Rounds();
    ASSERT_TRUE(Eventually([&] { return decoder->Rounds() >= rounds + 100; }));
  }
  if (bySeek) {
    stream.Seek(t + 1800, t + 3600);
  } else {
    kxnet::Bytes frame;
    for (int i = 0; i <= kSeconds * source.spec.fps; ++i) ASSERT_TRUE(stream.Next(frame));
  }
  EXPECT_EQ(0u, stream.AheadBytes());
  for (size_t i = 0; i < decoders.size(); ++i)
    EXPECT_LT(decoders[i]->LongestWaitMs(), kHeldMs) << "decoder " << i << " waited while memory went back";
}

INSTANTIATE_TEST_SUITE_P(PlayedOrDropped, ReadAheadGiveBack, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("DroppedBySeek") : std::string("PlayedOut");
                         });

}  // namespace
