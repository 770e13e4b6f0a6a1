// Live video: 16 camera-like main streams (704 x 576, 25 fps, 1.5 Mbps) of a
// simulated 16-channel recorder through the device libraries (simulated
// device, preview callbacks, jitter buffer, decode, scale and convert into
// windows of the size a 16-pane page of a 1920 x 1080 grid gives, overlay
// published), against the baseline every player must pay: decoding the same
// frames with libavcodec and scaling each picture to the same size in BGRA
// with libswscale, one thread a stream at 25 fps. Both are measured as the
// process's CPU time; the figure is their ratio per picture (cpu_ratio), with
// the ratio to decoding back to back on one thread beside it, and the
// process's resident memory grown by the open panes, per pane
// (mem_per_pane_mb). KX_BENCH_SECONDS sets the span of video (default 10 s).
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "kxnet/H264Loop.h"
#include "platform/Overlay.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"
#include "video/PaneLayout.h"

namespace {

constexpr int kChannels = 16;
constexpr int kFps = 25;
const std::string kProfile =
    kxbench::CameraRecorder("Camera recorder (16 channels)", "127.0.0.16", 6000, kChannels, 704, 576, 25);
double g_baseCpu = 0, g_backToBackCpu = 0;
int64_t g_baseFrames = 0, g_backToBackFrames = 0;

using kxbench::ProcessCpu;
using kxbench::Seconds;

// A pane of a 16-pane page of a 1920 x 1080 grid.
kxbench::PaneSize PaneSize() {
  RECT cells[16];
  CalcSplitLayout(cells, 0, RECT{2, 2, 1918, 1078}, 16, 2, 0);
  return {RectWidth(cells[0]), RectHeight(cells[0])};
}

// The loops the recorder sends, made (or read from the disk cache) before
// the measured span.
std::shared_ptr<const kxnet::EncodedLoop> Loop(int channel) {
  return kxnet::CachedLoop(kxbench::StreamOf(kProfile, channel, 0));
}

void WarmLoops() {
  std::vector<std::thread> threads;
  for (int c = 0; c < kChannels; ++c) threads.emplace_back([c] { Loop(c); });
  for (auto& t : threads) t.join();
}

// Decodes and scales a stream's frames; paced, at 25 fps as the players do,
// so both sides meet the same caches and the same scheduling; else back to
// back.
void DecodeStream(int channel, int frames, bool paced, std::atomic<int64_t>& shown) {
  auto loop = Loop(channel);
  kxbench::DecodeAndScale(
      frames, [&](int i) -> const std::vector<uint8_t>& { return loop->frames[i % loop->frames.size()]; }, kFps, paced,
      PaneSize(), shown);
}

// The baseline: 16 threads decoding and scaling at 25 fps.
void BM_DecodeAndScale(benchmark::State& state) {
  const int frames = Seconds() * kFps;
  WarmLoops();
  for (auto _ : state) {
    double cpu = ProcessCpu();
    std::atomic<int64_t> shown{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kChannels; ++c) threads.emplace_back([&, c] { DecodeStream(c, frames, true, shown); });
    for (auto& t : threads) t.join();
    g_baseCpu = ProcessCpu() - cpu;
    g_baseFrames = shown;
    state.SetIterationTime(g_baseCpu);
  }
  state.counters["frames"] = static_cast<double>(g_baseFrames);
}

// For reference: the same work back to back on one thread, the cheapest it
// can be (warm caches, no waking).
void BM_DecodeAndScaleBackToBack(benchmark::State& state) {
  WarmLoops();
  for (auto _ : state) {
    double cpu = ProcessCpu();
    std::atomic<int64_t> shown{0};
    for (int c = 0; c < kChannels; ++c) DecodeStream(c, Seconds() * kFps, false, shown);
    g_backToBackCpu = ProcessCpu() - cpu;
    g_backToBackFrames = shown;
    state.SetIterationTime(g_backToBackCpu);
  }
  state.counters["frames"] = static_cast<double>(g_backToBackFrames);
}

struct Pane {
  HWND window = nullptr;
  KxPlayer player = 0;
  KxHandle preview = 0;
  static int Data(const void* frame, int length, void* user) {
    return KxPlayInputNetFrame(static_cast<Pane*>(user)->player, frame, length);
  }
  static void Status(int32_t, void*) {}
  // Pictures the player put into the window.
  int Shown() const { return static_cast<int>(WindowChangeCount(window)); }
};

void BM_WholePath(benchmark::State& state) {
  WarmLoops();
  KxHandle handle = kxbench::LoginTo("127.0.0.16", 6000);
  const kxbench::PaneSize size = PaneSize();
  int64_t shown = 0;
  for (auto _ : state) {
    Pane panes[kChannels];
    const double resident = kxbench::ResidentBytes();
    double cpu = ProcessCpu();
    for (int c = 0; c < kChannels; ++c) {
      Pane& pane = panes[c];
      WindowParams params;
      params.rect = {0, 0, size.width, size.height};
      pane.window = CreatePlatformWindow(params, nullptr);
      pane.player = KxPlayCreatePlayInstance(KXPLAY_LIVE);
      KxPlaySetCallbackMessage(pane.player, pane.window, 0x403, &pane);
      KxPlaySetPlayWnd(pane.player, pane.window);
      // As a pane of the control: what goes over the video is published as
      // an overlay (nothing, here).
      KxPlaySetOverlay(pane.player, RecordOverlay(size.width, size.height, [](HDC) {}));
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
            if (pane.Shown() < target) return false;
          return true;
        },
        std::chrono::seconds(Seconds() * 3 + 10));
    const double grown = kxbench::ResidentBytes() - resident;
    {
      std::vector<uint8_t> bgra;
      int w = 0, h = 0, n = 0;
      KxPlayTestLastPicture(panes[0].window, bgra, w, h, &n);
      state.counters["picture_w"] = w;
      state.counters["picture_h"] = h;
    }
    for (Pane& pane : panes) {
      KxNetStopPreview(handle, &pane.preview);
      KxPlayStopPlay(pane.player);
      KxPlayDestroyPlayInstance(pane.player);
      shown += pane.Shown();
    }
    const double used = ProcessCpu() - cpu;
    for (Pane& pane : panes) DestroyWindow(pane.window);
    PumpMessages();
    state.SetIterationTime(used);
    state.counters["frames"] = static_cast<double>(shown);
    state.counters["mem_per_pane_mb"] = grown / kChannels / 1e6;
    // Per picture, so a few pictures more or less on either side do not count.
    if (g_baseCpu > 0 && g_baseFrames > 0 && shown > 0)
      state.counters["cpu_ratio"] = (used / shown) / (g_baseCpu / g_baseFrames);
    if (g_backToBackCpu > 0 && g_backToBackFrames > 0 && shown > 0)
      state.counters["ratio_back_to_back"] = (used / shown) / (g_backToBackCpu / g_backToBackFrames);
  }
  KxNetConnectionStop(&handle);
}

BENCHMARK(BM_DecodeAndScaleBackToBack)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndScale)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePath)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kxbench::RunWithDevice(argc, argv, kProfile); }
