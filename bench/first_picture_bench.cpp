// From StartLive to the first picture in the pane's surface, on the
// built-in recorder's main stream (25 fps, a key frame every 25) with the
// pane's default cushion of 200 ms: the median of 20 starts, against the
// bound of one GOP plus 50 ms (ratio_to_bound at most 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/Window.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "video/BasicVideoDlg.h"

namespace {

constexpr int kStarts = 20;
constexpr double kBoundMs = 1000.0 + 50.0;  // one GOP of 25 at 25 fps, plus 50 ms

int Shown(HWND window) {
  std::vector<uint8_t> bgra;
  int w = 0, h = 0, n = 0;
  return KxPlayTestLastPicture(window, bgra, w, h, &n) ? n : 0;
}

void BM_FirstPicture(benchmark::State& state) {
  KxNetInit();
  auto* session = new CDeviceSession("127.0.0.1", 6000, "admin", "admin123", 0, 0, 0, 0, 1, "");
  GetDeviceSessionMap()->Add(session);
  session->Connect();
  PumpUntil([&] { return session->Login() != 0 && KxNetTestIsLoggedIn(session->Login()); }, std::chrono::seconds(10));
  WindowParams params;
  params.rect = {0, 0, 704, 576};
  HWND root = CreatePlatformWindow(params, nullptr);
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    // The first start of a channel encodes its loop (once per process):
    // that one is not counted.
    for (int i = -1; i < kStarts; ++i) {
      CBasicVideoDlg pane;
      PaneLook look;
      look.kind = PANE_KIND_LIVE;
      look.eventWindow = root;
      pane.SetLook(look);
      pane.Create(root, RECT{0, 0, 352, 288});
      KxPlayTestForgetPictures();
      const auto start = std::chrono::steady_clock::now();
      pane.StartLive(session->DeviceId(), 0);
      if (!PumpUntil([&] { return Shown(pane.Surface().m_hWnd) > 0; }, std::chrono::seconds(5))) {
        state.SkipWithError("no picture");
        break;
      }
      if (i >= 0)
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      pane.StopLive();
    }
    PumpMessages();
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    const double median = (ms[(ms.size() - 1) / 2] + ms[ms.size() / 2]) / 2;
    state.counters["median_ms"] = median;
    state.counters["max_ms"] = ms.back();
    state.counters["bound_ms"] = kBoundMs;
    state.counters["ratio_to_bound"] = median / kBoundMs;
  }
  DestroyWindow(root);
  GetDeviceSessionMap()->StopAll();
  KxNetRelease();
}

BENCHMARK(BM_FirstPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
