// SendMsgToPlugin of a small command against the bare cost of parsing the
// same text and writing it back compactly with the JSON library.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "common/Json.h"
#include "control/KxVideoCtrl.h"

namespace {

const char kCommand[] = R"({"MainType":91,"SubType":0,"Data":{"ID":1,"Channel":3,"Name":"front door"}})";
double g_dispatch = 0, g_base = 0;

void BM_SendMsgToPlugin(benchmark::State& state) {
  IUnknown* object = CKxVideoCtrl::CreateObject();
  auto* ctrl = static_cast<CKxVideoCtrl*>(static_cast<IDispatch*>(object));
  std::u16string text = Utf16FromUtf8(kCommand);
  BSTR command = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  for (auto _ : state) {
    BSTR answer = ctrl->SendMsgToPlugin(command);
    benchmark::DoNotOptimize(answer);
    SysFreeString(answer);
  }
  SysFreeString(command);
  ctrl->Uninit();
  ctrl->Release();
}

void BM_ParseAndWrite(benchmark::State& state) {
  std::string text = kCommand;
  for (auto _ : state) {
    Json::Value v;
    JsonParse(text, v);
    std::string out = JsonWrite(v);
    benchmark::DoNotOptimize(out.data());
  }
}

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.benchmark_name() == "BM_SendMsgToPlugin") g_dispatch = run.GetAdjustedRealTime();
      if (run.benchmark_name() == "BM_ParseAndWrite") g_base = run.GetAdjustedRealTime();
    }
  }
};

BENCHMARK(BM_ParseAndWrite);
BENCHMARK(BM_SendMsgToPlugin);

}  // namespace

int main(int argc, char** argv) {
  setenv("KX_CRASH_DUMPS", "off", 1);
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_dispatch > 0 && g_base > 0)
    std::printf("dispatcher: %.0f ns per command, parse+write %.0f ns, ratio %.2fx (goal <= 1.5x)\n", g_dispatch,
                g_base, g_dispatch / g_base);
  benchmark::Shutdown();
}
