// The live-view grid at full load: 64 panes playing the sub streams
// (352 x 288, 25 fps) of a simulated 64-channel recorder in a 1920 x 1080
// grid, through the whole path (device, preview callbacks, player decode and
// scale, the pane's draw callback, the bit-rate and frame-rate overlays
// refreshed every second, and the grid composed at 25 fps), against
// libavcodec decoding the same 64 streams alone, paced at 25 fps, in the
// same run. Figures: cpu_ratio (CPU time per frame, whole path over decode
// alone), worst_drop_pct (the pane that showed the fewest of the frames its
// stream sent in the span), cores (CPU time over wall time of the whole
// path). KX_BENCH_SECONDS sets the span (default 10 s). The grid is made
// with split mode 14 and its 64 panes are then laid out 8 x 8, every one on
// show (the player draws no picture into a hidden pane).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "common/Json.h"
#include "kxnet/H264Loop.h"
#include "platform/Compose.h"
#include "platform/Window.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/EventTarget.h"
#include "platform/Text.h"
#include "video/BasicVideoDlg.h"
#include "video/PaneLayout.h"
#include "video/PreViewDlg.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

constexpr int kPanes = 64, kFps = 25, kWidth = 1920, kHeight = 1080;
constexpr const char* kDevice = "Grid recorder (64 channels)";
double g_baseCpu = 0;
int64_t g_baseFrames = 0;

// The sub-stream loop the recorder sends on a channel, encoded before any
// measured span (the device caches it by the same settings).
std::shared_ptr<const kxnet::EncodedLoop> Loop(int channel) {
  kxnet::LoopSpec spec;
  spec.text.device = kDevice;
  spec.text.channel = channel;
  spec.text.streamType = 1;
  spec.width = 352;
  spec.height = 288;
  return kxnet::CachedLoop(spec);
}

void DecodeStream(int channel, int frames, std::atomic<int64_t>& decoded) {
  auto loop = Loop(channel);
  kxbench::DecodeFrames(
      frames, [&](int i) -> const std::vector<uint8_t>& { return loop->frames[i % loop->frames.size()]; }, kFps, true,
      decoded);
}

void BM_DecodeAlone(benchmark::State& state) {
  for (int c = 0; c < kPanes; ++c) Loop(c);
  for (auto _ : state) {
    const double cpu = kxbench::ProcessCpu();
    std::atomic<int64_t> decoded{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kPanes; ++c)
      threads.emplace_back([&, c] { DecodeStream(c, kxbench::Seconds() * kFps, decoded); });
    for (auto& t : threads) t.join();
    g_baseCpu = kxbench::ProcessCpu() - cpu;
    g_baseFrames = decoded;
    state.SetIterationTime(g_baseCpu);
  }
  state.counters["frames"] = static_cast<double>(g_baseFrames);
}

LRESULT EventWindow(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_JSON_EVENT) {
    delete reinterpret_cast<CString*>(w);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, w, l);
}

std::vector<int> Shown(const CPreViewDlg& grid) {
  std::vector<int> shown;
  for (int i = 0; i < kPanes; ++i) {
    std::vector<uint8_t> bgra;
    int w = 0, h = 0, n = 0;
    KxPlayTestLastPicture(grid.Pane(i)->Surface().m_hWnd, bgra, w, h, &n);
    shown.push_back(n);
  }
  return shown;
}

void BM_GridWholePath(benchmark::State& state) {
  Json::Value profile;
  JsonParse(R"({"address":"10.64.0.1","port":9000,"channels":64,
                "accounts":[{"user":"admin","password":"admin123","admin":true}],
                "streams":[{"width":704,"height":576,"fps":25,"gop":25},{"width":352,"height":288,"fps":25,"gop":25}]})",
            profile);
  profile["name"] = kDevice;
  KxNetTestAddProfile(JsonWrite(profile).c_str());
  for (int c = 0; c < kPanes; ++c) Loop(c);
  auto* session = new CDeviceSession("10.64.0.1", 9000, "admin", "admin123", 0, 0, 0, 0, 1, "");
  GetDeviceSessionMap()->Add(session);
  session->Connect();
  PumpUntil([&] { return session->Login() != 0 && KxNetTestIsLoggedIn(session->Login()); }, std::chrono::seconds(10));

  for (auto _ : state) {
    WindowParams params;
    params.rect = {0, 0, kWidth, kHeight};
    HWND root = CreatePlatformWindow(params, &EventWindow);
    auto grid = std::make_unique<CPreViewDlg>();
    Json::Value layout;
    JsonParse(R"({"videoNums":64,"showMode":14,"ChannelNum":64,"padding":4,"margin":2})", layout);
    grid->CreatePreview(root, layout);
    // No split mode shows 64 panes at once: the bench lays them out 8 x 8 so
    // that every pane is on show and draws.
    RECT cells[kPanes];
    CalcGridLayout(2, 8, 8, cells, RECT{4, 4, kWidth - 4, kHeight - 4});
    for (int i = 0; i < kPanes; ++i) {
      grid->Pane(i)->MoveWindow(cells[i], FALSE);
      grid->Pane(i)->ShowWindow(SW_SHOW);
    }
    Json::Value open;
    open["ID"] = session->DeviceId();
    for (int c = 0; c < kPanes; ++c) open["chnArr"].append(c);
    grid->OpenLive(open);
    Json::Value displays;
    displays["Flag"] = 1;
    displays["Interval"] = 1000;
    displays["chnArr"] = open["chnArr"];
    grid->SetBitRateDisplay(displays);
    grid->SetFrameRateDisplay(displays, 134);
    // Measured once every pane shows pictures.
    PumpUntil(
        [&] {
          for (int n : Shown(*grid))
            if (n < 5) return false;
          return true;
        },
        std::chrono::seconds(30));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    const std::vector<int> before = Shown(*grid);
    const double cpu = kxbench::ProcessCpu();
    const auto start = std::chrono::steady_clock::now();
    const int frames = kxbench::Seconds() * kFps;
    for (int i = 1; i <= frames; ++i) {
      ComposeWindowInto(root, image);
      PumpUntil([] { return false; },
                std::chrono::duration_cast<std::chrono::milliseconds>(
                    start + std::chrono::milliseconds(1000 * i / kFps) - std::chrono::steady_clock::now()));
    }
    const double used = kxbench::ProcessCpu() - cpu;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::vector<int> after = Shown(*grid);
    int64_t total = 0;
    double worstDrop = 0;
    for (int i = 0; i < kPanes; ++i) {
      const int got = after[static_cast<size_t>(i)] - before[static_cast<size_t>(i)];
      total += got;
      worstDrop = std::max(worstDrop, 100.0 * std::max(0, frames - got) / frames);
    }
    cairo_surface_destroy(image);
    grid->StopAllLive();
    grid.reset();
    DestroyWindow(root);
    PumpMessages();
    state.SetIterationTime(used);
    state.counters["frames"] = static_cast<double>(total);
    state.counters["worst_drop_pct"] = worstDrop;
    state.counters["cores"] = used / wall;
    if (g_baseCpu > 0 && g_baseFrames > 0 && total > 0)
      state.counters["cpu_ratio"] = (used / total) / (g_baseCpu / g_baseFrames);
  }
  GetDeviceSessionMap()->StopAll();
}

BENCHMARK(BM_DecodeAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridWholePath)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KxPlayInitPlayLib(0, 0, ".");
  KxNetInit();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  KxNetRelease();
  KxPlayDeinitPlayLib();
  return 0;
}
