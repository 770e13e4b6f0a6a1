// The event road: producer threads post events to one control; the
// user-interface thread pumps and fires them to the page. Baseline: the same
// events written the same way and carried by a plain mutex and condition
// variable queue to one consumer. The two run in alternating slices
// (bench/Slices.h); the figure is the process's CPU time per event of the
// road over the baseline's (cpu_ratio), the rates beside it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "bench/Slices.h"
#include "common/Json.h"
#include "control/Guids.h"
#include "control/KxVideoCtrl.h"
#include "platform/DispatchSink.h"

namespace {

constexpr int kProducers = 4;
constexpr int kPerProducer = 100000;
double g_roadRate = 0, g_baseRate = 0, g_ratio = 0;

Json::Value MakeEvent(int producer, int i) {
  Json::Value e;
  e["MainType"] = 5;
  e["SubType"] = 34;
  e["Data"]["Page"] = 511;
  e["Data"]["Producer"] = producer;
  e["Data"]["Seq"] = i;
  return e;
}

// The control embedded in a host window, its events counted by a sink.
struct Road {
  Road() {
    setenv("KX_CRASH_DUMPS", "off", 1);
    WindowParams hostParams;
    hostParams.rect = {0, 0, 640, 480};
    host = CreatePlatformWindow(hostParams, nullptr);
    IUnknown* object = CKxVideoCtrl::CreateObject();
    ctrl = static_cast<CKxVideoCtrl*>(static_cast<IDispatch*>(object));
    sink = new DispatchSink([this](DISPID, const std::u16string&) { ++fired; });
    cookie = AdviseEvents(static_cast<IDispatch*>(ctrl), DIID__DKxVideoEvents, sink);
    RECT r{0, 0, 640, 480};
    ctrl->DoVerb(OLEIVERB_INPLACEACTIVATE, host, &r);
  }
  ~Road() {
    UnadviseEvents(static_cast<IDispatch*>(ctrl), DIID__DKxVideoEvents, cookie);
    ctrl->Uninit();
    ctrl->Close();
    ctrl->Release();
    sink->Release();
    DestroyWindow(host);
  }
  // A slice: every producer's events posted and fired to the page.
  kxbench::Tally Slice(int perProducer) {
    const kxbench::Stopwatch watch;
    const long target = fired + long(kProducers) * perProducer;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
      producers.emplace_back([this, p, perProducer] {
        for (int i = 0; i < perProducer; ++i) PostJsonToControl(ctrl, MakeEvent(p, i));
      });
    PumpUntil([&] { return fired >= target; }, std::chrono::seconds(120));
    for (auto& t : producers) t.join();
    return watch.Stop(double(kProducers) * perProducer);
  }

  HWND host = nullptr;
  CKxVideoCtrl* ctrl = nullptr;
  std::atomic<long> fired{0};
  DispatchSink* sink = nullptr;
  DWORD cookie = 0;
};

// A slice of the baseline: the same events written and carried by a plain
// queue to one consumer.
kxbench::Tally BaselineQueue(int perProducer) {
  const kxbench::Stopwatch watch;
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::string> queue;
  long consumed = 0;
  const long target = long(kProducers) * perProducer;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < perProducer; ++i) {
        std::string text = JsonWrite(MakeEvent(p, i));
        {
          std::lock_guard lock(mu);
          queue.push_back(std::move(text));
        }
        cv.notify_one();
      }
    });
  while (consumed < target) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return !queue.empty(); });
    std::string text = std::move(queue.front());
    queue.pop_front();
    lock.unlock();
    benchmark::DoNotOptimize(text.data());
    ++consumed;
  }
  for (auto& t : producers) t.join();
  return watch.Stop(double(target));
}

void BM_EventRoad(benchmark::State& state) {
  Road road;
  const int perProducer = std::max(1000, kPerProducer / kxbench::Rounds());
  for (auto _ : state) {
    const std::vector<kxbench::Tally> sums = kxbench::Alternate({
        [&] { return road.Slice(perProducer); },
        [&] { return BaselineQueue(perProducer); },
    });
    state.SetIterationTime(sums[0].wall);
    g_roadRate = sums[0].done / sums[0].wall;
    g_baseRate = sums[1].done / sums[1].wall;
    g_ratio = kxbench::CpuRatio(sums[0], sums[1]);
    state.counters["events/s"] = g_roadRate;
    state.counters["base_events/s"] = g_baseRate;
    state.counters["cpu_ratio"] = g_ratio;
  }
}

BENCHMARK(BM_EventRoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio > 0)
    std::printf("event road: %.0f events/s, baseline %.0f events/s, CPU per event ratio %.2fx (goal <= 2x)\n",
                g_roadRate, g_baseRate, g_ratio);
  benchmark::Shutdown();
}
