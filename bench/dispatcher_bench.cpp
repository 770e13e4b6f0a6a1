// SendMsgToPlugin of a small command against the bare cost of parsing the
// same text and writing it back compactly with the JSON library. The two
// run in alternating slices (bench/Slices.h) and are measured as the
// thread's CPU time per command.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/Slices.h"
#include "common/Json.h"
#include "control/KxVideoCtrl.h"

namespace {

const char kCommand[] = R"({"MainType":91,"SubType":0,"Data":{"ID":1,"Channel":3,"Name":"front door"}})";
// Filled by the benchmark and read by main after the run; they stay 0 when a filter leaves the
// benchmark out.
double g_ratio = 0, g_dispatchNs = 0, g_baseNs = 0;

void BM_SendMsgToPlugin(benchmark::State& state) {
  IUnknown* object = CKxVideoCtrl::CreateObject();
  auto* ctrl = static_cast<CKxVideoCtrl*>(static_cast<IDispatch*>(object));
  std::u16string utf16 = Utf16FromUtf8(kCommand);
  // The length counts UTF-16 units, not bytes. This one string serves every call and is freed
  // after the loop.
  BSTR command = SysAllocStringLen(utf16.data(), static_cast<UINT>(utf16.size()));
  const std::string text = kCommand;
  for (auto _ : state) {
    const std::vector<kxbench::Tally> sums = kxbench::Alternate({
        [&] {
          return kxbench::Repeat(
              [&] {
                BSTR answer = ctrl->SendMsgToPlugin(command);
                benchmark::DoNotOptimize(answer);
                // Each answer is the caller's to free, so freeing it counts in the path's cost.
                SysFreeString(answer);
              },
              kxbench::SliceSeconds());
        },
        [&] {
          return kxbench::Repeat(
              [&] {
                // Made anew each pass, so that allocating and freeing the tree and text count here
                // too.
                Json::Value v;
                JsonParse(text, v);
                std::string out = JsonWrite(v);
                benchmark::DoNotOptimize(out.data());
              },
              kxbench::SliceSeconds());
        },
    });
    // The path's CPU seconds summed over its slices, not wall time.
    state.SetIterationTime(sums[0].cpu);
    g_dispatchNs = 1e9 * sums[0].CpuPer();
    g_baseNs = 1e9 * sums[1].CpuPer();
    g_ratio = kxbench::CpuRatio(sums[0], sums[1]);
    state.counters["ns_per_command"] = g_dispatchNs;
    state.counters["base_ns"] = g_baseNs;
    state.counters["ratio"] = g_ratio;
  }
  SysFreeString(command);
  ctrl->Uninit();
  ctrl->Release();
}
// One iteration already holds all rounds: by default 4 rounds of two 2.5 s slices, about 20 s.
BENCHMARK(BM_SendMsgToPlugin)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Set before the benchmark creates the control; the 1 replaces a value already in the
  // environment.
  setenv("KX_CRASH_DUMPS", "off", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_ratio > 0)
    std::printf("dispatcher: %.0f ns CPU per command, parse+write %.0f ns, ratio %.2fx (goal <= 1.5x)\n", g_dispatchNs,
                g_baseNs, g_ratio);
  benchmark::Shutdown();
}
