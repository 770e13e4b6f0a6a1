// The live-view grid of a 1920 x 1080 window at the split modes users pick:
// 1, 4, 16 and 36 panes a page, and 64 panes open as 36 on show and 28 on
// the next page. A simulated 64-channel recorder sends camera-like streams
// (main 1920 x 1080 at 4 Mbps, a key frame every 50; sub 704 x 576 at
// 1.5 Mbps, every 25): 1 and 4 panes play main streams, more play sub
// streams. Each case runs the whole path (device, preview callbacks,
// player decode and scale into the pane, the pane's overlay, the
// bit-rate and frame-rate overlays refreshed every second, the grid
// composed at 25 fps) and then the baseline every player must pay: one
// thread a pane decoding with libavcodec at 25 fps, scaling each picture
// to its pane's size in BGRA with libswscale and copying it to the pane's
// place in a window-sized image, as putting it on a screen costs (a pane on
// the hidden page only decodes).
// Figures per case: cpu_ratio (CPU time per picture handed to a pane, whole
// path over baseline), cpu_ratio_no_compose (the same with neither the
// grid's composition nor the baseline's copies), handed_fps (pictures the
// player handed to a shown pane's surface a second by the wall clock;
// base_handed_fps the baseline's pictures scaled and copied, source_fps the
// streams'), composes_per_s (compositions of the window a second),
// max_compose_gap_ms (the longest wait between two compositions: a stall
// the count hides, since the loop composes back to back to catch up after
// one), max_pane_gap_ms (the longest a shown pane went without a new
// picture, seen at the compositions: a pane whose pictures stop while the
// window composes on), composed_fps (a shown pane's pictures that reached a
// composition a second: a picture replaced before the next composition
// never reached the screen), comparable (0 when any shown pane's pictures
// a second, or the baseline's, are off the source's rate by more than 5 %;
// the row's label then says so), worst_off_pct (how far the furthest of
// them is off, in percent of the source's rate),
// worst_drop_pct (the shown pane that was handed the fewest of
// the frames its stream sent in a slice's wall time), cores (CPU
// time over wall time of the whole path), mem_per_pane_mb (the process's
// resident memory grown by the open panes, per pane; the largest of the
// rounds), ms_per_picture and base_ms_per_picture (the CPU time behind each
// picture shown).
// KX_BENCH_SECONDS sets the span (default 10 s), KX_BENCH_ROUNDS how many
// slices path and baseline alternate in (default 4).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Slices.h"
#include "common/Json.h"
#include "kxnet/H264Loop.h"
#include "platform/Compose.h"
#include "platform/Cursor.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "platform/WindowTree.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/EventTarget.h"
#include "video/BasicVideoDlg.h"
#include "video/PreViewDlg.h"

namespace {

constexpr int kFps = 25, kWidth = 1920, kHeight = 1080;
// A side that hands a pane pictures off the source's rate does other work
// than the other side: behind, it skips pictures; ahead, it plays a backlog
// back to back, which costs less a picture. Past this share of the rate,
// for any one pane of the path or for the baseline, the ratios compare
// unlike work: an average over the panes would hide one pane far off among
// many at pace.
constexpr double kComparableShare = 0.05;

// How far the furthest of `rates` lies off `source`, as a share of it.
double FurthestOff(const std::vector<double>& rates, double source) {
  double furthest = 0;
  for (double r : rates) furthest = std::max(furthest, std::abs(r - source) / source);
  return furthest;
}

constexpr const char* kProfile = R"json({"name":"Grid recorder (64 channels)","address":"10.64.0.1","port":9000,
  "channels":64,"accounts":[{"user":"admin","password":"admin123","admin":true}],
  "streams":[{"width":1920,"height":1080,"fps":25,"gop":50,"encoding":"camera"},
             {"width":704,"height":576,"fps":25,"gop":25,"encoding":"camera"}]})json";

struct GridCase {
  const char* name;
  int showMode;    // the grid's split mode
  int open;        // panes playing, from the first
  int shown;       // of them on the page on show
  int streamType;  // 0 main, 1 sub
};

const GridCase kCases[] = {
    {"1_pane", 0, 1, 1, 0},
    {"4_panes", 1, 4, 4, 0},
    {"16_panes", 11, 16, 16, 1},
    {"36_panes", 14, 36, 36, 1},
    {"64_panes_36_shown", 14, 64, 36, 1},
};

// The loop the recorder sends on a channel, made (or read from the disk
// cache) before any measured span; the device finds it by the same settings.
std::shared_ptr<const kxnet::EncodedLoop> Loop(int channel, int streamType) {
  return kxnet::CachedLoop(kxbench::StreamOf(kProfile, channel, streamType));
}

void WarmLoops(int panes, int streamType) {
  std::vector<std::thread> threads;
  for (int c = 0; c < panes; ++c) threads.emplace_back([c, streamType] { Loop(c, streamType); });
  for (auto& t : threads) t.join();
}

LRESULT EventWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_JSON_EVENT) {
    delete reinterpret_cast<CString*>(w);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, w, l);
}

std::vector<int> Shown(const CPreViewDlg& grid, int panes) {
  std::vector<int> shown;
  for (int i = 0; i < panes; ++i) {
    std::vector<uint8_t> bgra;
    int w = 0, h = 0, n = 0;
    KxPlayTestLastPicture(grid.Pane(i)->Surface().m_hWnd, bgra, w, h, &n);
    shown.push_back(n);
  }
  return shown;
}

// The played time of the picture each shown pane holds now (0: none yet):
// cheap enough to read before every composition.
std::vector<int64_t> PlayedTimes(const CPreViewDlg& grid, int panes) {
  std::vector<int64_t> played(static_cast<size_t>(panes), 0);
  for (int i = 0; i < panes; ++i) KxPlayTestShownTime(grid.Pane(i)->Surface().m_hWnd, &played[static_cast<size_t>(i)]);
  return played;
}

struct PathFigures {
  double cpu = 0, composeCpu = 0, wall = 0, worstDrop = 0, memPerPane = 0;
  double maxComposeGap = 0;        // seconds between two compositions, the longest
  double maxPaneGap = 0;           // seconds a shown pane went without a new picture, the longest
  int64_t shown = 0;               // pictures handed to the shown panes' surfaces
  int64_t composes = 0;            // compositions of the window
  int64_t composed = 0;            // pictures of shown panes that reached a composition
  std::vector<int64_t> paneShown;  // pictures handed to each shown pane
  std::vector<RECT> places;        // of the panes on show, in the window
};

// Where a pane's surface lies in the window.
RECT PlaceIn(HWND root, HWND surface) {
  RECT window{}, client{};
  GetWindowRect(surface, &window);
  GetClientRect(surface, &client);
  POINT origin{window.left, window.top};
  ScreenToClient(root, &origin);
  return {origin.x, origin.y, origin.x + RectWidth(client), origin.y + RectHeight(client)};
}

// One slice of `frames` frame intervals of the whole path, from a grid
// opened for it.
PathFigures WholePath(const GridCase& c, CDeviceSession& session, int frames) {
  PathFigures f;
  WindowParams params;
  params.rect = {0, 0, kWidth, kHeight};
  HWND root = CreatePlatformWindow(params, &EventWindow);
  auto grid = std::make_unique<CPreViewDlg>();
  Json::Value layout;
  JsonParse(R"({"videoNums":64,"ChannelNum":64,"padding":4,"margin":2})", layout);
  layout["showMode"] = c.showMode;
  layout["StreamType"] = c.streamType;
  grid->CreatePreview(root, layout);
  PumpMessages();
  for (int i = 0; i < c.shown; ++i) f.places.push_back(PlaceIn(root, grid->Pane(i)->Surface().m_hWnd));
  const double residentBefore = kxbench::ResidentBytes();
  OpenLiveRequest open;
  open.deviceId = static_cast<unsigned>(session.DeviceId());
  open.panes.emplace();
  DisplayRequest displays{true, std::vector<int>{}, 1, 1000};
  for (int i = 0; i < c.open; ++i) {
    open.panes->push_back({i, i});
    displays.panes->push_back(i);
  }
  grid->OpenLive(open);
  grid->SetBitRateDisplay(displays);
  grid->SetFrameRateDisplay(displays, 134);
  // Measured once every pane on show shows pictures.
  PumpUntil(
      [&] {
        for (int n : Shown(*grid, c.shown))
          if (n < 5) return false;
        return true;
      },
      std::chrono::seconds(60));
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  const std::vector<int> before = Shown(*grid, c.shown);
  std::vector<int64_t> lastComposed = PlayedTimes(*grid, c.shown);
  const double cpu = kxbench::ProcessCpu();
  const auto start = std::chrono::steady_clock::now();
  auto lastCompose = start;
  std::vector<std::chrono::steady_clock::time_point> lastNew(static_cast<size_t>(c.shown), start);
  const auto paneGap = [&](size_t p, std::chrono::steady_clock::time_point at) {
    f.maxPaneGap = std::max(f.maxPaneGap, std::chrono::duration<double>(at - lastNew[p]).count());
    lastNew[p] = at;
  };
  for (int i = 1; i <= frames; ++i) {
    const auto now = std::chrono::steady_clock::now();
    if (i > 1) f.maxComposeGap = std::max(f.maxComposeGap, std::chrono::duration<double>(now - lastCompose).count());
    lastCompose = now;
    const double composeStart = kxbench::ThreadCpu();
    // A pane whose picture changed since the last composition brings a
    // new one into this one (a newer may yet arrive during the copy).
    const std::vector<int64_t> played = PlayedTimes(*grid, c.shown);
    for (size_t p = 0; p < played.size(); ++p)
      if (played[p] != lastComposed[p]) {
        ++f.composed;
        paneGap(p, now);
      }
    lastComposed = played;
    ComposeWindowInto(root, image);
    ++f.composes;
    f.composeCpu += kxbench::ThreadCpu() - composeStart;
    PumpUntil([] { return false; },
              std::chrono::duration_cast<std::chrono::milliseconds>(start + std::chrono::milliseconds(1000 * i / kFps) -
                                                                    std::chrono::steady_clock::now()));
  }
  f.cpu = kxbench::ProcessCpu() - cpu;
  const auto end = std::chrono::steady_clock::now();
  f.wall = std::chrono::duration<double>(end - start).count();
  for (size_t p = 0; p < lastNew.size(); ++p) paneGap(p, end);  // a pane that stopped for good
  f.memPerPane = (kxbench::ResidentBytes() - residentBefore) / c.open / 1e6;
  const std::vector<int> after = Shown(*grid, c.shown);
  // Against the frames the stream sent in the slice's wall time: a slow
  // composition stretches the slice, and its panes must have kept up.
  const double sent = f.wall * kFps;
  for (int i = 0; i < c.shown; ++i) {
    const int got = after[static_cast<size_t>(i)] - before[static_cast<size_t>(i)];
    f.shown += got;
    f.paneShown.push_back(got);
    f.worstDrop = std::max(f.worstDrop, 100.0 * std::max(0.0, sent - got) / sent);
  }
  cairo_surface_destroy(image);
  grid->StopAllLive();
  grid.reset();
  DestroyWindow(root);
  PumpMessages();
  return f;
}

// One slice of the baseline: a thread a pane, paced at 25 fps; panes on
// show scale and copy each picture to their place in one window-sized
// image. Its pictures are those of the panes on show; `copyCpu` gets the
// CPU time of the copies.
kxbench::Tally Baseline(const GridCase& c, const std::vector<RECT>& places, int frames, double& copyCpu) {
  std::vector<uint8_t> screen(static_cast<size_t>(kWidth) * kHeight * 4);
  std::vector<double> copies(static_cast<size_t>(c.open), 0.0);
  const kxbench::Stopwatch watch;
  std::atomic<int64_t> scaled{0}, hidden{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < c.open; ++i)
    threads.emplace_back([&, i] {
      auto loop = Loop(i, c.streamType);
      const bool onShow = i < c.shown;
      const RECT place = onShow ? places[static_cast<size_t>(i)] : RECT{};
      const auto put = [&, place, i](const uint8_t* bgra, int stride, int width, int height) {
        const double cpu = kxbench::ThreadCpu();
        const int left = std::clamp(static_cast<int>(place.left), 0, kWidth);
        const int top = std::clamp(static_cast<int>(place.top), 0, kHeight);
        const size_t bytes = static_cast<size_t>(std::min(width, kWidth - left)) * 4;
        for (int y = 0; y < std::min(height, kHeight - top); ++y)
          std::memcpy(&screen[(static_cast<size_t>(top + y) * kWidth + left) * 4],
                      bgra + static_cast<ptrdiff_t>(y) * stride, bytes);
        copies[static_cast<size_t>(i)] += kxbench::ThreadCpu() - cpu;
      };
      kxbench::DecodeAndScale(
          frames, [&](int n) -> const std::vector<uint8_t>& { return loop->frames[n % loop->frames.size()]; }, kFps,
          true, onShow ? kxbench::PaneSize{RectWidth(place), RectHeight(place)} : kxbench::PaneSize{},
          onShow ? scaled : hidden, onShow ? kxbench::PutPicture(put) : kxbench::PutPicture());
    });
  for (auto& t : threads) t.join();
  for (double cpu : copies) copyCpu += cpu;
  return watch.Stop(static_cast<double>(scaled));
}

void BM_Grid(benchmark::State& state, const GridCase& c) {
  WarmLoops(c.open, c.streamType);
  auto* session = new CDeviceSession("10.64.0.1", 9000, "admin", "admin123", 0, 0, 0, 0, 1, "");
  GetDeviceSessionMap()->Add(session);
  session->Connect();
  PumpUntil([&] { return session->Login() != 0 && KxNetTestIsLoggedIn(session->Login()); }, std::chrono::seconds(10));
  // The span is cut into rounds, path and baseline alternating
  // (bench/Slices.h), each round's path on a grid opened afresh.
  const int frames = static_cast<int>(kxbench::SliceSeconds() * kFps);
  for (auto _ : state) {
    PathFigures path;
    double baseCopyCpu = 0;
    const std::vector<kxbench::Tally> sums = kxbench::Alternate({
        [&] {
          const PathFigures slice = WholePath(c, *session, frames);
          path.composeCpu += slice.composeCpu;
          path.composes += slice.composes;
          path.composed += slice.composed;
          path.maxComposeGap = std::max(path.maxComposeGap, slice.maxComposeGap);
          path.maxPaneGap = std::max(path.maxPaneGap, slice.maxPaneGap);
          path.worstDrop = std::max(path.worstDrop, slice.worstDrop);
          path.memPerPane = std::max(path.memPerPane, slice.memPerPane);
          path.places = slice.places;
          path.paneShown.resize(slice.paneShown.size(), 0);
          for (size_t p = 0; p < slice.paneShown.size(); ++p) path.paneShown[p] += slice.paneShown[p];
          return kxbench::Tally{slice.cpu, slice.wall, static_cast<double>(slice.shown)};
        },
        [&] { return Baseline(c, path.places, frames, baseCopyCpu); },
    });
    const kxbench::Tally& whole = sums[0];
    const kxbench::Tally& base = sums[1];
    kxbench::VideoCounters(state, whole, base, c.shown, kFps);
    if (whole.wall > 0) {
      state.counters["composes_per_s"] = static_cast<double>(path.composes) / whole.wall;
      state.counters["composed_fps"] = static_cast<double>(path.composed) / whole.wall / c.shown;
    }
    state.counters["max_compose_gap_ms"] = 1000 * path.maxComposeGap;
    state.counters["max_pane_gap_ms"] = 1000 * path.maxPaneGap;
    // Each shown pane's rate over the slices, and the baseline's: every
    // baseline pane decodes the same count in a slice that lasts until the
    // last one is done, so its rate is that of its slowest pane.
    std::vector<double> rates{base.wall > 0 ? base.done / base.wall / c.shown : 0};
    for (int64_t n : path.paneShown) rates.push_back(whole.wall > 0 ? static_cast<double>(n) / whole.wall : 0);
    const double worstOff = FurthestOff(rates, kFps);
    const bool comparable = worstOff <= kComparableShare;
    state.counters["comparable"] = comparable ? 1 : 0;
    state.counters["worst_off_pct"] = 100 * worstOff;
    if (!comparable) state.SetLabel("not comparable");
    state.counters["worst_drop_pct"] = path.worstDrop;
    state.counters["cores"] = whole.wall > 0 ? whole.cpu / whole.wall : 0;
    state.counters["mem_per_pane_mb"] = path.memPerPane;
    state.counters["pane_w"] = path.places.empty() ? 0 : RectWidth(path.places[0]);
    state.counters["pane_h"] = path.places.empty() ? 0 : RectHeight(path.places[0]);
    if (whole.done > 0 && base.done > 0) {
      state.counters["cpu_ratio_no_compose"] = kxbench::CpuRatio({whole.cpu - path.composeCpu, whole.wall, whole.done},
                                                                 {base.cpu - baseCopyCpu, base.wall, base.done});
      state.counters["ms_per_picture"] = 1000 * whole.CpuPer();
      state.counters["base_ms_per_picture"] = 1000 * base.CpuPer();
    }
  }
  GetDeviceSessionMap()->StopAll();
  PumpMessages();
}

}  // namespace

int main(int argc, char** argv) {
  KxPlayInitPlayLib(0, 0, ".");
  KxNetInit();
  KxNetTestAddProfile(kProfile);
  for (const GridCase& c : kCases)
    benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { BM_Grid(state, c); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  KxNetRelease();
  KxPlayDeinitPlayLib();
  return 0;
}
