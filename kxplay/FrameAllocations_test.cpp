// Heap allocations of a live player per frame, once it has played a while:
// a main stream (704 x 576, with sound) into a pane-sized window, straight
// into the window and through a draw callback. Every allocation of the
// process is counted, through malloc and its kin replaced in this program
// (which is why it is a program of its own); under a sanitizer, whose
// runtime owns malloc, nothing is counted and the test is skipped.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kxnet/H264Loop.h"
#include "kxplay/Players.h"
#include "kxplay/ShownPictures.h"
#include "platform/Window.h"
#include "sdk/KxFrame.h"
#include "sdk/KxPlay.h"
#include "sdk/LeBytes.h"
#include "testing/Eventually.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KX_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef KX_COUNTS_ALLOCATIONS
#define KX_COUNTS_ALLOCATIONS 1
#endif

namespace {

// What was allocated while counting: how many, and how many of 256 bytes
// or more (anything the size of a frame, a picture or a row: libavcodec's
// records of its references are smaller).
struct Counts {
  std::atomic<bool> on{false};
  std::atomic<long> all{0}, large{0};
  std::atomic<size_t> largest{0};
  void Reset() {
    all = 0;
    large = 0;
    largest = 0;
  }
};
Counts g_counts;

// Called only by the replaced allocators, which a sanitizer build leaves out.
[[maybe_unused]] void Note(size_t size) {
  if (!g_counts.on.load(std::memory_order_relaxed)) return;
  ++g_counts.all;
  if (size >= 256) ++g_counts.large;
  size_t seen = g_counts.largest.load();
  while (size > seen && !g_counts.largest.compare_exchange_weak(seen, size)) {}
}

}  // namespace

#if KX_COUNTS_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t size) {
  Note(size);
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  Note(n * size);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  Note(size);
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  Note(size);
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) || (alignment & (alignment - 1))) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif

namespace {

constexpr int kPaneWidth = 352, kPaneHeight = 288;
constexpr uint64_t kFrameUs = 40000;

// The loop's pictures, each followed by 40 ms of sound, as the network
// library frames them.
std::vector<std::vector<uint8_t>> StreamFrames() {
  kxnet::LoopSpec spec;
  spec.text.device = "Allocation counter";
  auto loop = kxnet::EncodeLoop(spec);
  std::vector<std::vector<uint8_t>> frames;
  if (!loop) return frames;
  const std::vector<uint8_t> sound(320, 0xD5);
  for (size_t i = 0; i < loop->frames.size(); ++i) {
    kxframe::Header v;
    v.kind = kxframe::kVideo;
    v.codec = kxframe::kH264;
    v.key = loop->key[i];
    v.fps = 25;
    v.width = static_cast<uint16_t>(loop->width);
    v.height = static_cast<uint16_t>(loop->height);
    v.size = static_cast<uint32_t>(loop->frames[i].size());
    kxframe::Put(frames.emplace_back(), v, loop->frames[i].data(), v.size);
    kxframe::Header a;
    a.kind = kxframe::kAudio;
    a.codec = kxframe::kAlaw;
    a.size = static_cast<uint32_t>(sound.size());
    kxframe::Put(frames.emplace_back(), a, sound.data(), a.size);
  }
  return frames;
}

std::atomic<int> g_drawn{0};
void CountDraw(void*, int32_t, int32_t, void*, int32_t, int32_t) { ++g_drawn; }

class FrameAllocations : public testing::TestWithParam<bool> {};

TEST_P(FrameAllocations, ASteadyLivePlayerTakesNoBufferFromTheHeap) {
  if (!KX_COUNTS_ALLOCATIONS) GTEST_SKIP() << "a sanitizer's runtime owns malloc";
  const bool withCallback = GetParam();
  std::vector<std::vector<uint8_t>> frames = StreamFrames();
  ASSERT_FALSE(frames.empty());
  WindowParams params;
  params.rect = {0, 0, kPaneWidth, kPaneHeight};
  HWND window = CreatePlatformWindow(params, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  const size_t heapBefore = mallinfo2().uordblks;
  KxPlayer player = KxPlayCreatePlayInstance(KXPLAY_LIVE);
  ASSERT_NE(0, player);
  KxPlaySetPlayWnd(player, window);
  KxPlaySetCushionRange(player, 0, 0);
  if (withCallback) KxPlayRegisterDrawFun(player, &CountDraw, nullptr);
  KxPlayStartPlay(player);

  // Frame by frame with running timestamps, each taken in full (the player
  // waits for the next) before the next goes in: what the player holds at
  // any time is the same in every run.
  int shown = 0, keys = 0;
  uint64_t us = 1'700'000'000'000'000ULL;
  auto play = [&](int loops) {
    for (int l = 0; l < loops; ++l)
      for (auto& frame : frames) {
        le::PutU64(frame.data(), frame.size(), 8, us);  // the frame's timestamp
        if (KxPlayInputNetFrame(player, frame.data(), static_cast<int>(frame.size())) != 0) return false;
        if (frame[4] == kxframe::kVideo) {
          us += kFrameUs;
          ++shown;
          keys += frame[6] & kxframe::kKey;
        }
        if (!Eventually([&] { return kxplay::ShownCount(window) >= shown && kxplay::Players::AllAsleep(); }))
          return false;
      }
    return true;
  };
  ASSERT_TRUE(play(2));  // the stream's larger frames have been seen
  const size_t heapPerPane = mallinfo2().uordblks - heapBefore;
  g_counts.Reset();
  const int shownBefore = shown, keysBefore = keys;
  g_counts.on = true;
  const bool played = play(3);
  g_counts.on = false;
  ASSERT_TRUE(played);
  const int pictures = shown - shownBefore, keyFrames = keys - keysBefore;
  if (withCallback) { EXPECT_GE(g_drawn.load(), pictures); }
  KxPlayStopPlay(player);
  KxPlayDestroyPlayInstance(player);
  DestroyWindow(window);

  const double perPicture = static_cast<double>(g_counts.all) / pictures;
  std::printf(
      "%d pictures: %ld allocations (%.1f a picture), %ld of 256 bytes or more (largest %zu bytes); "
      "heap of the live player: %zu KiB\n",
      pictures, g_counts.all.load(), perPicture, g_counts.large.load(), g_counts.largest.load(), heapPerPane / 1024);
  RecordProperty("allocations_per_picture", std::to_string(perPicture));
  RecordProperty("player_heap_kib", std::to_string(heapPerPane / 1024));
  // Nothing the size of a frame or a picture: frames, pictures and the
  // scaler's work go into buffers made once. What libavcodec makes anew is
  // per key frame: a record of each parameter set (SPS and PPS) the stream
  // repeats there, and of the encoder's note the loop's first one carries.
  EXPECT_LE(g_counts.large.load(), 3 * keyFrames) << keyFrames << " key frames";
  // The small rest is libavcodec's bookkeeping: each reference to one of
  // its pooled buffers (the picture's planes and tables, the packet the
  // decoder reads) is a record of its own, made and freed per picture.
  EXPECT_LE(perPicture, 48.0);
}

INSTANTIATE_TEST_SUITE_P(IntoTheWindow, FrameAllocations, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(ThroughTheDrawCallback, FrameAllocations, testing::Values(true));

}  // namespace
