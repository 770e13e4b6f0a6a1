// The event road: producer threads post events to one control; the
// user-interface thread pumps and fires them to the page. Baseline: the same
// events written the same way and carried by a plain mutex and condition
// variable queue to one consumer.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "common/Json.h"
#include "control/Guids.h"
#include "control/KxVideoCtrl.h"
#include "platform/DispatchSink.h"

namespace {

constexpr int kProducers = 4;
constexpr int kPerProducer = 100000;
double g_roadRate = 0, g_baseRate = 0;

Json::Value MakeEvent(int producer, int i) {
  Json::Value e;
  e["MainType"] = 5;
  e["SubType"] = 34;
  e["Data"]["Page"] = 511;
  e["Data"]["Producer"] = producer;
  e["Data"]["Seq"] = i;
  return e;
}

void BM_EventRoad(benchmark::State& state) {
  setenv("KX_CRASH_DUMPS", "off", 1);
  WindowParams hostParams;
  hostParams.rect = {0, 0, 640, 480};
  HWND host = CreatePlatformWindow(hostParams, nullptr);
  IUnknown* object = CKxVideoCtrl::CreateObject();
  auto* ctrl = static_cast<CKxVideoCtrl*>(static_cast<IDispatch*>(object));
  std::atomic<long> fired{0};
  auto* sink = new DispatchSink([&](DISPID, const std::u16string&) { ++fired; });
  DWORD cookie = AdviseEvents(static_cast<IDispatch*>(ctrl), DIID__DKxVideoEvents, sink);
  RECT r{0, 0, 640, 480};
  ctrl->DoVerb(OLEIVERB_INPLACEACTIVATE, host, &r);

  long total = 0;
  for (auto _ : state) {
    long target = fired + long(kProducers) * kPerProducer;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
      producers.emplace_back([ctrl, p] {
        for (int i = 0; i < kPerProducer; ++i) PostJsonToControl(ctrl, MakeEvent(p, i));
      });
    PumpUntil([&] { return fired >= target; }, std::chrono::seconds(120));
    for (auto& t : producers) t.join();
    total += long(kProducers) * kPerProducer;
  }
  state.SetItemsProcessed(total);
  state.counters["events/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
  UnadviseEvents(static_cast<IDispatch*>(ctrl), DIID__DKxVideoEvents, cookie);
  ctrl->Uninit();
  ctrl->Close();
  ctrl->Release();
  sink->Release();
  DestroyWindow(host);
}

void BM_BaselineQueue(benchmark::State& state) {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::string> queue;
  long total = 0;
  for (auto _ : state) {
    long consumed = 0;
    const long target = long(kProducers) * kPerProducer;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
      producers.emplace_back([&, p] {
        for (int i = 0; i < kPerProducer; ++i) {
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
    total += target;
  }
  state.SetItemsProcessed(total);
  state.counters["events/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      double rate = run.counters.count("events/s") ? double(run.counters.at("events/s")) : 0;
      if (run.benchmark_name().starts_with("BM_EventRoad")) g_roadRate = rate;
      if (run.benchmark_name().starts_with("BM_BaselineQueue")) g_baseRate = rate;
    }
  }
};

BENCHMARK(BM_BaselineQueue)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EventRoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_roadRate > 0 && g_baseRate > 0)
    std::printf("event road: %.0f events/s, baseline %.0f events/s, cost ratio %.2fx (goal <= 2x)\n", g_roadRate,
                g_baseRate, g_baseRate / g_roadRate);
  benchmark::Shutdown();
}
