// Live video: 16 main streams (704 x 576, 25 fps) of the built-in recorder
// through the whole path (simulated device, preview callbacks, jitter
// buffer, decode, halve and convert into the player's own 352 x 288 image,
// draw callback, copy into the window's surface),
// against decoding the same streams' frames with libavcodec alone. Both are
// measured as the process's CPU time; the figure is their ratio per frame
// (cpu_ratio), with the ratio to back-to-back decoding beside it.
// KX_BENCH_SECONDS sets the span of video (default 10 s).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "kxnet/H264Loop.h"
#include "platform/Window.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr int kChannels = 16;
constexpr int kFps = 25;
double g_baseCpu = 0, g_backToBackCpu = 0;
int64_t g_baseFrames = 0, g_backToBackFrames = 0;

using kxbench::ProcessCpu;
using kxbench::Seconds;

// The loops the built-in recorder sends, encoded now rather than inside
// the measured span.
std::shared_ptr<const kxnet::EncodedLoop> Loop(int channel) {
  kxnet::LoopSpec spec;
  spec.text.device = "Demo recorder (16 channels)";
  spec.text.channel = channel;
  return kxnet::CachedLoop(spec);
}

// Decodes a stream's frames; paced, at 25 fps as the players do, so both
// sides meet the same caches and the same scheduling; else back to back.
void DecodeStream(int channel, int frames, bool paced, std::atomic<int64_t>& decoded) {
  auto loop = Loop(channel);
  kxbench::DecodeFrames(
      frames, [&](int i) -> const std::vector<uint8_t>& { return loop->frames[i % loop->frames.size()]; }, kFps, paced,
      decoded);
}

// The baseline: 16 threads decoding at 25 fps.
void BM_DecodeAlone(benchmark::State& state) {
  const int frames = Seconds() * kFps;
  for (int c = 0; c < kChannels; ++c) Loop(c);
  for (auto _ : state) {
    double cpu = ProcessCpu();
    std::atomic<int64_t> decoded{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kChannels; ++c) threads.emplace_back([&, c] { DecodeStream(c, frames, true, decoded); });
    for (auto& t : threads) t.join();
    g_baseCpu = ProcessCpu() - cpu;
    g_baseFrames = decoded;
    state.SetIterationTime(g_baseCpu);
  }
  state.counters["frames"] = static_cast<double>(g_baseFrames);
}

// For reference: the same frames decoded back to back on one thread, the
// cheapest decoding can be (warm caches, no waking).
void BM_DecodeBackToBack(benchmark::State& state) {
  for (int c = 0; c < kChannels; ++c) Loop(c);
  for (auto _ : state) {
    double cpu = ProcessCpu();
    std::atomic<int64_t> decoded{0};
    for (int c = 0; c < kChannels; ++c) DecodeStream(c, Seconds() * kFps, false, decoded);
    g_backToBackCpu = ProcessCpu() - cpu;
    g_backToBackFrames = decoded;
    state.SetIterationTime(g_backToBackCpu);
  }
  state.counters["frames"] = static_cast<double>(g_backToBackFrames);
}

struct Pane {
  HWND window = nullptr;
  KxPlayer player = 0;
  KxHandle preview = 0;
  std::atomic<int> draws{0};
  static int Data(const void* frame, int length, void* user) {
    return KxPlayInputNetFrame(static_cast<Pane*>(user)->player, frame, length);
  }
  static void Status(int32_t, void*) {}
  static void Draw(void*, int32_t, int32_t, void* user, int32_t, int32_t) { ++static_cast<Pane*>(user)->draws; }
};

void BM_WholePath(benchmark::State& state) {
  KxNetInit();
  for (int c = 0; c < kChannels; ++c) Loop(c);
  KxHandle handle = kxbench::LoginToDemoRecorder();
  int64_t shown = 0;
  for (auto _ : state) {
    Pane panes[kChannels];
    double cpu = ProcessCpu();
    for (int c = 0; c < kChannels; ++c) {
      Pane& pane = panes[c];
      WindowParams params;
      params.rect = {0, 0, 352, 288};
      pane.window = CreatePlatformWindow(params, nullptr);
      pane.player = KxPlayCreatePlayInstance(KXPLAY_LIVE);
      KxPlaySetCallbackMessage(pane.player, pane.window, 0x403, &pane);
      KxPlaySetPlayWnd(pane.player, pane.window);
      KxPlayRegisterDrawFun(pane.player, &Pane::Draw, &pane);
      KxPlayStartPlay(pane.player);
      KxPlaySetCushionRange(pane.player, 1, 200);
      PreviewParam p{};
      p.Channel = static_cast<uint32_t>(c);
      p.AutoConnect = 1;
      p.DataCallback = &Pane::Data;
      p.User = &pane;
      p.StatusCallback = &Pane::Status;
      pane.preview = KxNetStartPreview(handle, &p);
    }
    const int target = Seconds() * kFps;
    PumpUntil(
        [&] {
          for (Pane& pane : panes)
            if (pane.draws < target) return false;
          return true;
        },
        std::chrono::seconds(Seconds() * 3 + 10));
    for (Pane& pane : panes) {
      KxNetStopPreview(handle, &pane.preview);
      KxPlayStopPlay(pane.player);
      KxPlayDestroyPlayInstance(pane.player);
      shown += pane.draws;
    }
    const double used = ProcessCpu() - cpu;
    for (Pane& pane : panes) DestroyWindow(pane.window);
    PumpMessages();
    state.SetIterationTime(used);
    state.counters["frames"] = static_cast<double>(shown);
    // Per frame, so a few frames more or less on either side do not count.
    if (g_baseCpu > 0 && g_baseFrames > 0 && shown > 0)
      state.counters["cpu_ratio"] = (used / shown) / (g_baseCpu / g_baseFrames);
    if (g_backToBackCpu > 0 && g_backToBackFrames > 0 && shown > 0)
      state.counters["ratio_back_to_back"] = (used / shown) / (g_backToBackCpu / g_backToBackFrames);
  }
  KxNetConnectionStop(&handle);
}

BENCHMARK(BM_DecodeBackToBack)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePath)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
