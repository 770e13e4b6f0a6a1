// Live video: 16 camera-like main streams (704 x 576, 25 fps, 1.5 Mbps) of a
// simulated 16-channel recorder through the device libraries (simulated
// device, preview callbacks, jitter buffer, decode, scale and convert into
// windows of the size a 16-pane page of a 1920 x 1080 grid gives, overlay
// published), against the baseline every player must pay: decoding the same
// frames with libavcodec and scaling each picture to the same size in BGRA
// with libswscale, one thread a stream at 25 fps. The three run in
// alternating slices (bench/Slices.h), measured as the process's CPU time;
// the figure is their ratio per picture (cpu_ratio), with the ratio to
// decoding back to back on one thread beside it, the pictures handed to a
// pane a second by the wall clock (handed_fps, against source_fps), and the
// process's resident memory grown by the open panes, per pane
// (mem_per_pane_mb). KX_BENCH_SECONDS sets the span of video (default 10
// s), KX_BENCH_ROUNDS the slices (default 4).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Slices.h"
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

// A slice of the baseline: 16 threads decoding and scaling at 25 fps, or,
// for reference, the same work back to back on one thread, the cheapest it
// can be (warm caches, no waking).
kxbench::Tally Baseline(bool paced) {
  const int frames = static_cast<int>(kxbench::SliceSeconds() * kFps);
  const kxbench::Stopwatch watch;
  std::atomic<int64_t> shown{0};
  if (paced) {
    std::vector<std::thread> threads;
    for (int c = 0; c < kChannels; ++c) threads.emplace_back([&, c] { DecodeStream(c, frames, true, shown); });
    for (auto& t : threads) t.join();
  } else {
    for (int c = 0; c < kChannels; ++c) DecodeStream(c, frames, false, shown);
  }
  return watch.Stop(static_cast<double>(shown));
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

struct PathFigures {
  double memPerPane = 0;
  int pictureW = 0, pictureH = 0;
};

// A slice of the whole path: 16 panes opened, measured for the slice's
// span once each shows pictures, then closed.
kxbench::Tally WholePath(KxHandle handle, PathFigures& figures) {
  const kxbench::PaneSize size = PaneSize();
  Pane panes[kChannels];
  const double resident = kxbench::ResidentBytes();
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
  PumpUntil(
      [&] {
        for (Pane& pane : panes)
          if (pane.Shown() < 5) return false;
        return true;
      },
      std::chrono::seconds(60));
  int before = 0;
  for (Pane& pane : panes) before += pane.Shown();
  const kxbench::Stopwatch watch;
  PumpUntil([] { return false; }, std::chrono::milliseconds(static_cast<int>(1000 * kxbench::SliceSeconds())));
  int after = 0;
  for (Pane& pane : panes) after += pane.Shown();
  const kxbench::Tally tally = watch.Stop(after - before);
  figures.memPerPane = std::max(figures.memPerPane, (kxbench::ResidentBytes() - resident) / kChannels / 1e6);
  {
    std::vector<uint8_t> bgra;
    int n = 0;
    KxPlayTestLastPicture(panes[0].window, bgra, figures.pictureW, figures.pictureH, &n);
  }
  for (Pane& pane : panes) {
    KxNetStopPreview(handle, &pane.preview);
    KxPlayStopPlay(pane.player);
    KxPlayDestroyPlayInstance(pane.player);
    DestroyWindow(pane.window);
  }
  PumpMessages();
  return tally;
}

void BM_WholePath(benchmark::State& state) {
  WarmLoops();
  KxHandle handle = kxbench::LoginTo("127.0.0.16", 6000);
  for (auto _ : state) {
    PathFigures figures;
    const std::vector<kxbench::Tally> sums = kxbench::Alternate({
        [&] { return WholePath(handle, figures); },
        [] { return Baseline(true); },
        [] { return Baseline(false); },
    });
    kxbench::VideoCounters(state, sums[0], sums[1], kChannels, kFps);
    state.counters["ratio_back_to_back"] = kxbench::CpuRatio(sums[0], sums[2]);
    state.counters["mem_per_pane_mb"] = figures.memPerPane;
    state.counters["picture_w"] = figures.pictureW;
    state.counters["picture_h"] = figures.pictureH;
  }
  KxNetConnectionStop(&handle);
}

BENCHMARK(BM_WholePath)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kxbench::RunWithDevice(argc, argv, kProfile); }
