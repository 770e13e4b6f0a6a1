// From StartLive to the first picture in the pane's surface, on a camera-like
// main stream (704 x 576, 25 fps, 1.5 Mbps, a key frame every 25) with the
// pane's default cushion of 200 ms, against the least any player with that
// cushion must do: start the device's stream through the network library,
// take its first key frame, hold it for the cushion, decode it with
// libavcodec and scale it to the pane's size. Starts
// of the two alternate in slices (bench/Slices.h); the figures are the
// medians of 20 starts each, their ratio, and the pane's median against the
// bound of one GOP plus 50 ms (ratio_to_bound at most 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/Slices.h"
#include "platform/Window.h"
#include "sdk/KxFrame.h"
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
const std::string kProfile =
    kxbench::CameraRecorder("Camera recorder (1 channel)", "127.0.0.17", 6000, 1, 704, 576, 25);
constexpr kxbench::PaneSize kPane{352, 288};
constexpr auto kCushion = std::chrono::milliseconds(200);  // the pane's default

int Shown(HWND window) {
  std::vector<uint8_t> bgra;
  int w = 0, h = 0, n = 0;
  return KxPlayTestLastPicture(window, bgra, w, h, &n) ? n : 0;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One start of a pane; 0 when no picture came.
double PaneStart(HWND root, int deviceId) {
  CBasicVideoDlg pane;
  PaneLook look;
  look.kind = PANE_KIND_LIVE;
  look.eventWindow = root;
  pane.SetLook(look);
  pane.Create(root, RECT{0, 0, kPane.width, kPane.height});
  KxPlayTestForgetPictures();
  const auto start = std::chrono::steady_clock::now();
  pane.StartLive(deviceId, 0);
  const bool shown = PumpUntil([&] { return Shown(pane.Surface().m_hWnd) > 0; }, std::chrono::seconds(5));
  const double ms = MsSince(start);
  pane.StopLive();
  PumpMessages();
  return shown ? ms : 0;
}

// The stream's first key frame, as the device's data callback hands it.
struct FirstKey {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<uint8_t> payload;
  bool got = false;
  static int Data(const void* frame, int length, void* user) {
    auto* k = static_cast<FirstKey*>(user);
    kxframe::Header h;
    if (!kxframe::Parse(frame, length, h) || h.kind != kxframe::kVideo || !h.key) return 0;
    std::lock_guard<std::mutex> lock(k->mutex);
    if (!k->got) {
      const auto* bytes = static_cast<const uint8_t*>(frame) + kxframe::kHeaderSize;
      k->payload.assign(bytes, bytes + h.size);
      k->got = true;
      k->arrived.notify_one();
    }
    return 0;
  }
  static void Status(int32_t, void*) {}
};

// One start of the baseline; 0 when no picture came.
double BaselineStart(KxHandle login) {
  FirstKey key;
  PreviewParam p{};
  p.Channel = 0;
  p.AutoConnect = 1;
  p.DataCallback = &FirstKey::Data;
  p.StatusCallback = &FirstKey::Status;
  p.User = &key;
  const auto start = std::chrono::steady_clock::now();
  KxHandle preview = KxNetStartPreview(login, &p);
  std::vector<uint8_t> frame;
  {
    std::unique_lock<std::mutex> lock(key.mutex);
    if (key.arrived.wait_for(lock, std::chrono::seconds(5), [&] { return key.got; })) frame = key.payload;
  }
  // Held for the cushion, as any player with that cushion holds it.
  if (!frame.empty()) std::this_thread::sleep_for(kCushion);
  std::atomic<int64_t> shown{0};
  if (!frame.empty())
    kxbench::DecodeAndScale(
        1, [&](int) -> const std::vector<uint8_t>& { return frame; }, 25, false, kPane, shown);
  const double ms = MsSince(start);
  KxNetStopPreview(login, &preview);
  return shown > 0 ? ms : 0;
}

double Median(std::vector<double> ms) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return (ms[(ms.size() - 1) / 2] + ms[ms.size() / 2]) / 2;
}

void BM_FirstPicture(benchmark::State& state) {
  // The loop is encoded (or read from the disk cache) before any start.
  kxnet::CachedLoop(kxbench::StreamOf(kProfile, 0, 0));
  auto* session = new CDeviceSession("127.0.0.17", 6000, "admin", "admin123", 0, 0, 0, 0, 1, "");
  GetDeviceSessionMap()->Add(session);
  session->Connect();
  PumpUntil([&] { return session->Login() != 0 && KxNetTestIsLoggedIn(session->Login()); }, std::chrono::seconds(10));
  KxHandle login = kxbench::LoginTo("127.0.0.17", 6000);
  WindowParams params;
  params.rect = {0, 0, 704, 576};
  HWND root = CreatePlatformWindow(params, nullptr);
  const int perSlice = std::max(1, kStarts / kxbench::Rounds());
  for (auto _ : state) {
    std::vector<double> pane, base;
    bool failed = false;
    // Each side's slice: its starts, the wall time of each kept.
    auto slice = [&](std::vector<double>& ms, const std::function<double()>& start) {
      for (int i = 0; i < perSlice; ++i) {
        const double took = start();
        if (took <= 0) failed = true;
        else ms.push_back(took);
      }
      return kxbench::Tally{};
    };
    kxbench::Alternate({[&] { return slice(pane, [&] { return PaneStart(root, session->DeviceId()); }); },
                        [&] { return slice(base, [&] { return BaselineStart(login); }); }});
    if (failed) {
      state.SkipWithError("no picture");
      break;
    }
    const double median = Median(pane), baseMedian = Median(base);
    state.counters["median_ms"] = median;
    state.counters["max_ms"] = *std::max_element(pane.begin(), pane.end());
    state.counters["base_median_ms"] = baseMedian;
    state.counters["ratio"] = baseMedian > 0 ? median / baseMedian : 0;
    state.counters["bound_ms"] = kBoundMs;
    state.counters["ratio_to_bound"] = median / kBoundMs;
  }
  DestroyWindow(root);
  KxNetConnectionStop(&login);
  GetDeviceSessionMap()->StopAll();
}

BENCHMARK(BM_FirstPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kxbench::RunWithDevice(argc, argv, kProfile); }
