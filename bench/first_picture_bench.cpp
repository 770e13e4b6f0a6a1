// From StartLive to the first picture in the pane's surface, on a camera-like
// main stream (704 x 576, 25 fps, 1.5 Mbps, a key frame every 25) with the
// pane's default cushion of 200 ms, against the least any player with that
// cushion must do: start the device's stream through the network library,
// take its first key frame, hold it for the cushion, decode it with
// libavcodec and scale it to the pane's size. Starts of the two alternate
// in slices (bench/Slices.h), 20 each, in two cases:
//   key_start  every stream begins at a key frame;
//   mid_group  streams join the running camera (a profile's "start":
//              "running") at frames spread over the group (the first to the
//              24th of 25), the same ones for both sides, so the first key
//              frame is 1 to 24 frame spans away, as when a camera is joined.
// Figures: the medians and their ratio; key_wait_ms (the median of the
// waits for the first key frame the start points give, within a frame
// span); after_key_ms and base_after_key_ms (the median of each start less
// its wait: what the side adds once the key frame is sent); median_to_gop
// and max_to_gop (the pane's median and slowest start over the group's
// length); max_to_bound (the slowest start over the longest wait for a key
// frame plus the cushion plus 50 ms; at most 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/Slices.h"
#include "common/Json.h"
#include "kxnet/SimStream.h"
#include "platform/Clock.h"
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

constexpr int kStarts = 20, kFps = 25, kGop = 25;
constexpr double kGopMs = 1000.0 * kGop / kFps;
constexpr double kSpanMs = 1000.0 / kFps;
constexpr double kCushionMs = 200;  // the pane's default
constexpr kxbench::PaneSize kPane{352, 288};

// Two one-channel cameras: one begins each stream at a key frame, the other
// joins its running picture sequence.
struct Camera {
  const char* address;
  bool midGroup;
};
const Camera kKeyStart{"127.0.0.17", false}, kMidGroup{"127.0.0.18", true};

std::string ProfileOf(const Camera& camera) {
  Json::Value profile;
  JsonParse(kxbench::CameraRecorder(camera.midGroup ? "Joined camera" : "Camera recorder (1 channel)", camera.address,
                                    6000, 1, 704, 576, kGop),
            profile);
  if (camera.midGroup) profile["streams"][0]["start"] = "running";
  return JsonWrite(profile);
}

// Waits until just after the camera starts filming the frame at `phase` of
// its group, so that a stream joined now begins there; returns how long the
// first key frame is then in coming.
double JoinAt(int phase) {
  uint64_t frame = kxnet::FilmedNow(kFps) + 1;
  while (static_cast<int>(frame % kGop) != phase) ++frame;
  std::this_thread::sleep_until(ClockTime(std::chrono::microseconds(frame * 1000000 / kFps + 2000)));
  return (kGop - phase) % kGop * kSpanMs;
}

// The phase of start `j` of a side: spread over the group, never its key
// frame.
int PhaseOf(int j) { return 1 + j * (kGop - 1) / kStarts; }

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
  if (!frame.empty()) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kCushionMs));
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

// One start of a side: its time and the wait for the key frame its start
// point gave.
struct Start {
  double ms = 0;
  double keyWaitMs = 0;
};

std::vector<double> Of(const std::vector<Start>& starts, bool lessKeyWait) {
  std::vector<double> ms;
  for (const Start& s : starts) ms.push_back(s.ms - (lessKeyWait ? s.keyWaitMs : 0));
  return ms;
}

void BM_FirstPicture(benchmark::State& state, const Camera& camera) {
  // The loop is encoded (or read from the disk cache) before any start.
  const std::string profile = ProfileOf(camera);
  kxnet::CachedLoop(kxbench::StreamOf(profile, 0, 0));
  auto* session = new CDeviceSession(camera.address, 6000, "admin", "admin123", 0, 0, 0, 0, 1, "");
  GetDeviceSessionMap()->Add(session);
  session->Connect();
  PumpUntil([&] { return session->Login() != 0 && KxNetTestIsLoggedIn(session->Login()); }, std::chrono::seconds(10));
  KxHandle login = kxbench::LoginTo(camera.address, 6000);
  WindowParams params;
  params.rect = {0, 0, 704, 576};
  HWND root = CreatePlatformWindow(params, nullptr);
  const int perSlice = std::max(1, kStarts / kxbench::Rounds());
  for (auto _ : state) {
    std::vector<Start> pane, base;
    bool failed = false;
    // Each side's slice: its starts, the wall time of each kept; a side's
    // j-th start joins at the same phase as the other side's.
    auto slice = [&](std::vector<Start>& starts, const std::function<double()>& start) {
      for (int i = 0; i < perSlice; ++i) {
        const double keyWait = camera.midGroup ? JoinAt(PhaseOf(static_cast<int>(starts.size()))) : 0;
        const double took = start();
        if (took <= 0) failed = true;
        else starts.push_back({took, keyWait});
      }
      return kxbench::Tally{};
    };
    kxbench::Alternate({[&] { return slice(pane, [&] { return PaneStart(root, session->DeviceId()); }); },
                        [&] { return slice(base, [&] { return BaselineStart(login); }); }});
    if (failed || pane.empty() || base.empty()) {
      state.SkipWithError("no picture");
      break;
    }
    const std::vector<double> paneMs = Of(pane, false);
    const double median = Median(paneMs), baseMedian = Median(Of(base, false));
    const double max = *std::max_element(paneMs.begin(), paneMs.end());
    std::vector<double> waits;
    for (const Start& s : pane) waits.push_back(s.keyWaitMs);
    state.counters["median_ms"] = median;
    state.counters["max_ms"] = max;
    state.counters["base_median_ms"] = baseMedian;
    state.counters["ratio"] = baseMedian > 0 ? median / baseMedian : 0;
    state.counters["gop_ms"] = kGopMs;
    state.counters["key_wait_ms"] = Median(waits);
    state.counters["after_key_ms"] = Median(Of(pane, true));
    state.counters["base_after_key_ms"] = Median(Of(base, true));
    state.counters["median_to_gop"] = median / kGopMs;
    state.counters["max_to_gop"] = max / kGopMs;
    state.counters["max_to_bound"] = max / ((camera.midGroup ? kGopMs : 0) + kCushionMs + 50);
  }
  DestroyWindow(root);
  KxNetConnectionStop(&login);
  GetDeviceSessionMap()->StopAll();
  PumpMessages();
}

}  // namespace

int main(int argc, char** argv) {
  KxNetInit();
  for (const Camera* camera : {&kKeyStart, &kMidGroup}) {
    KxNetTestAddProfile(ProfileOf(*camera).c_str());
    benchmark::RegisterBenchmark(camera->midGroup ? "mid_group" : "key_start",
                                 [camera](benchmark::State& state) { BM_FirstPicture(state, *camera); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  KxNetRelease();
  return 0;
}
