// Synchronous playback: 16 recorded channels of a recorder like the
// built-in one whose streams are camera-like (704 x 576, 25 fps, 1.5 Mbps)
// played as one group at normal speed through the whole path (record plays
// with flow control, the group's clock, decode, scale into windows of the
// size a 16-pane page of a 1920 x 1080 grid gives, an overlay published), against
// the baseline every player must pay: decoding the same recorded frames with
// libavcodec and scaling each picture to the same size in BGRA with
// libswscale, paced at 25 fps in 16 threads. The two run in alternating
// slices (bench/Slices.h), measured as the process's CPU time; the figure
// is their ratio per picture (cpu_ratio), with the pictures handed to a pane
// a second by the wall clock (handed_fps, against source_fps). Beside them: the
// largest gap seen between any pane's played time and the master's, in
// frame intervals, sampled as the test thread wakes once every pane shows
// pictures: the largest sample (max_gap_frames), the 95th percentile and
// the median, when the largest came (max_gap_at_s, seconds into its slice)
// and the group clock's pace against the wall clock (clock_rate: below 1
// when it waited for a member). KX_BENCH_SECONDS sets the span of video
// (default 10 s), KX_BENCH_ROUNDS the slices (default 4).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Slices.h"
#include "kxnet/RecordedStream.h"
#include "platform/MessageQueue.h"
#include "platform/Overlay.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/KxPlay.h"
#include "video/PaneLayout.h"

namespace {

constexpr int kChannels = 16;
constexpr int kFps = 25;
constexpr int64_t kFrameUs = 1000000 / kFps;
const std::string kProfile =
    kxbench::CameraRecorder("Camera recorder (16 channels)", "127.0.0.16", 6000, kChannels, 704, 576, 25);
using kxbench::Seconds;

// 01:00:00 yesterday: inside the night's recording of the built-in days.
int64_t BeginSecond() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return now - now % 86400 - 86400 + 3600;
}

kxnet::LoopSpec Spec(int channel) { return kxbench::StreamOf(kProfile, channel, 0); }

// A pane of a 16-pane page of a 1920 x 1080 grid.
kxbench::PaneSize PaneSize() {
  RECT cells[16];
  CalcSplitLayout(cells, 0, RECT{2, 2, 1918, 1078}, 16, 2, 0);
  return {RectWidth(cells[0]), RectHeight(cells[0])};
}

// The recorded seconds both sides play, encoded before anything is measured
// (with the players' lead of a few seconds).
void Warm() {
  const int64_t begin = BeginSecond();
  std::vector<std::thread> threads;
  for (int c = 0; c < kChannels; ++c)
    threads.emplace_back([c, begin] {
      for (int s = 0; s < Seconds() + 6; ++s) kxnet::RecordedSecond(Spec(c), begin + s);
    });
  for (auto& t : threads) t.join();
}

// A slice of the baseline: 16 threads decoding and scaling the recorded
// frames of the slice's span at 25 fps.
kxbench::Tally Baseline() {
  const int frames = static_cast<int>(kxbench::SliceSeconds() * kFps);
  const kxbench::Stopwatch watch;
  std::atomic<int64_t> decoded{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < kChannels; ++c)
    threads.emplace_back([&, c] {
      std::vector<std::shared_ptr<const kxnet::MappedSecond>> seconds;
      for (int s = 0; s * kFps < frames; ++s) seconds.push_back(kxnet::RecordedSecond(Spec(c), BeginSecond() + s));
      kxbench::DecodeAndScale(
          frames, [&](int i) { return seconds[i / kFps]->Frame(i % kFps); }, kFps, true, PaneSize(), decoded);
    });
  for (auto& t : threads) t.join();
  return watch.Stop(static_cast<double>(decoded));
}

struct Pane {
  HWND window = nullptr;
  KxPlayer player = 0;
  KxHandle play = 0;
  static int Data(const void* frame, int length, void* user) {
    return KxPlayInputNetFrame(static_cast<Pane*>(user)->player, frame, length) == KXPLAY_BUFFER_FULL ? 0 : 1;
  }
  static void Status(int32_t, void*) {}
  // Pictures the player put into the window.
  int Shown() const { return static_cast<int>(WindowChangeCount(window)); }
};

// What the path's slices saw beside their cost.
struct PathFigures {
  std::vector<int64_t> gaps;  // per sample, the largest of the panes
  int64_t worst = -1;
  double worstAt = 0;  // seconds of play into its slice
  double played = 0;   // seconds the group clock moved while measured
};

// A slice of the whole path: the group made and started from the first
// recorded second, measured for the slice's span once every pane shows
// pictures, then stopped.
kxbench::Tally WholePath(KxHandle handle, PathFigures& figures) {
  const kxbench::PaneSize size = PaneSize();
  Pane panes[kChannels];
  KxPlayer master = KxPlayCreatePlayInstance(KXPLAY_SYNC_MASTER);
  for (int c = 0; c < kChannels; ++c) {
    Pane& pane = panes[c];
    WindowParams params;
    params.rect = {0, 0, size.width, size.height};
    // Player messages go to the window; its procedure asks for data.
    pane.window = CreatePlatformWindow(params, [&pane](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      if (m == 0x403 && w == KXPLAY_MSG_WANT_DATA && pane.play) KxNetReqRecordData(pane.play);
      return 0;
    });
    pane.player = KxPlayCreatePlayInstance(KXPLAY_RECORDED);
    KxPlaySetCallbackMessage(pane.player, pane.window, 0x403, &pane);
    KxPlaySetPlayWnd(pane.player, pane.window);
    // As a pane of the control: what goes over the video is published as
    // an overlay (nothing, here).
    KxPlaySetOverlay(pane.player, RecordOverlay(size.width, size.height, [](HDC) {}));
    KxPlaySetCushionRange(pane.player, 1, 200);
    KxPlayAddSyncPlayInstance(master, pane.player);
    RecordPlayParam p{};
    p.Channel = static_cast<uint32_t>(c);
    p.RecordType = -1;
    p.Begin = kxnet::RecordTimeOf(BeginSecond());
    p.End = p.Begin;
    p.End.Hour = 23;
    p.End.Minute = 59;
    p.End.Second = 59;
    p.DataCallback = &Pane::Data;
    p.StatusCallback = &Pane::Status;
    p.User = &pane;
    pane.play = KxNetStartRecordPlayEx(handle, &p);
  }
  KxPlayStartPlay(master);
  auto gap = [&] {
    const int64_t clock = KxPlayGetCurPlayedTime(master);
    int64_t largest = 0;
    for (Pane& pane : panes) {
      const int64_t played = KxPlayGetCurPlayedTime(pane.player);
      if (played <= 0) return int64_t{-1};
      largest = std::max<int64_t>(largest, std::llabs(played - clock));
    }
    return largest;
  };
  PumpUntil([&] { return gap() >= 0; }, std::chrono::seconds(60));
  int before = 0;
  for (Pane& pane : panes) before += pane.Shown();
  const int64_t firstClock = KxPlayGetCurPlayedTime(master);
  const kxbench::Stopwatch watch;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kxbench::SliceSeconds());
  PumpUntil(
      [&] {
        const int64_t g = gap();
        if (g >= 0) figures.gaps.push_back(g);
        if (g >= figures.worst) {
          figures.worst = g;
          figures.worstAt = (KxPlayGetCurPlayedTime(master) - firstClock) / 1e6;
        }
        return std::chrono::steady_clock::now() >= end;
      },
      std::chrono::seconds(Seconds() * 3 + 10));
  int after = 0;
  for (Pane& pane : panes) after += pane.Shown();
  const kxbench::Tally tally = watch.Stop(after - before);
  figures.played += (KxPlayGetCurPlayedTime(master) - firstClock) / 1e6;
  KxPlayStopPlay(master);
  KxPlayDestroyPlayInstance(master);
  for (Pane& pane : panes) {
    KxNetStopRecordPlay(&pane.play);
    KxPlayStopPlay(pane.player);
    KxPlayDestroyPlayInstance(pane.player);
    DestroyWindow(pane.window);
  }
  PumpMessages();
  return tally;
}

void BM_SyncPlayback(benchmark::State& state) {
  Warm();
  KxHandle handle = kxbench::LoginTo("127.0.0.16", 6000);
  for (auto _ : state) {
    PathFigures figures;
    const std::vector<kxbench::Tally> sums =
        kxbench::Alternate({[&] { return WholePath(handle, figures); }, [] { return Baseline(); }});
    kxbench::VideoCounters(state, sums[0], sums[1], kChannels, kFps);
    std::vector<int64_t>& gaps = figures.gaps;
    std::sort(gaps.begin(), gaps.end());
    auto at = [&](double q) {
      return gaps.empty() ? 0.0 : static_cast<double>(gaps[static_cast<size_t>(q * (gaps.size() - 1))]) / kFrameUs;
    };
    state.counters["max_gap_frames"] = at(1);
    state.counters["p95_gap_frames"] = at(0.95);
    state.counters["median_gap_frames"] = at(0.5);
    // When the worst sample came (seconds of play into its slice), and how
    // fast the group's clock ran against the wall clock.
    state.counters["max_gap_at_s"] = figures.worstAt;
    if (sums[0].wall > 0) state.counters["clock_rate"] = figures.played / sums[0].wall;
  }
  KxNetConnectionStop(&handle);
}

BENCHMARK(BM_SyncPlayback)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kxbench::RunWithDevice(argc, argv, kProfile); }
