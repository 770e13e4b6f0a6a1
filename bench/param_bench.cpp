// The cost the parameter framework adds to a page read: a "MainType" 33 get
// of a 32-channel record page through the dispatcher, the queue, the worker,
// the simulated device library and the device's fan-out to the page event,
// against the same page read called directly (its answer value, and that
// value written as text, which the event road does once), and against the
// record conversion alone, in the same run. A large answer (the I/O alarm
// page, 8 records of 3632 bytes: about 120 KB of JSON) goes the whole road
// to a line as kxhost prints it, against writing that JSON once, and
// against the page's read with its answer written straight from the records.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "bench/Slices.h"
#include "common/Json.h"
#include "control/KxVideoCtrl.h"
#include "host/EventLine.h"
#include "host/HostMemory.h"
#include "param/PageRegistry.h"
#include "param/ParamManager.h"
#include "param/TablePage.h"
#include "platform/DispatchSink.h"
#include "platform/Window.h"
#include "control/Guids.h"
#include "sdk/KxNetTest.h"
#include "session/DeviceSession.h"

using namespace pf;

namespace {

constexpr int kChannels = 32;
constexpr uint32_t kType = 9101;

// A record like the alarm pages': flags, levels, a schedule-sized block of
// bytes, a channel mask, a name, and a few sub-objects.
constexpr Field kRect[] = {I16("x", 0), I16("y", 2), I16("w", 4), I16("h", 6)};
constexpr Field kFields[] = {
    U8("Enable", 8),
    U8("Sensitivity", 9),
    U8("AlarmOut", 10),
    U8("AlarmOutTime", 11),
    U8("RecordSwitch", 12),
    U8("RecordDelay", 13),
    U8("EmailLink", 14),
    U8("FtpLink", 15),
    U8("Buzzer", 16),
    U8("ShowMessage", 17),
    U8("FullScreen", 18),
    U8("Snapshot", 19).WhenPresent(),
    U16("Threshold", 20),
    I16("Offset", 22),
    U32("Flags", 24),
    U32("RecordChannel", 28).Array(8).AsDouble(),
    Text("Name", 60, 32),
    U8("Region", 92).Array(32),
    Object("Rect", 124, kRect).Array(4, 8),
    U8("Level", 156).Array(4),
    U8("PageBit", 160).ReadOnly(),
};
constexpr PageLayout kLayout{
    .name = "BenchPage", .pageId = 9101, .paramType = kType, .itemSize = 164, .itemFields = kFields};

class BenchPage : public CTablePage {
 public:
  BenchPage() : CTablePage(kLayout) {}
  // The held records as the answer shows them, written as text.
  std::string Convert() {
    Json::Value list(Json::arrayValue);
    for (unsigned i = 0; i < Items().Count(); ++i) list.append(RecordJson(i));
    return JsonWrite(list);
  }
};

constexpr int kNewIOPage = 808;
constexpr int kNewIORecords = 8;
constexpr uint32_t kNewIOSize = 3632;

// The I/O alarm records: every byte a value of up to three digits.
Json::Value NewIOParam() {
  Json::Value p;
  p["type"] = kNewIOPage;
  p["itemSize"] = kNewIOSize;
  p["perChannel"] = false;
  p["count"] = kNewIORecords;
  static const char kDigits[] = "0123456789abcdef";
  for (int r = 0; r < kNewIORecords; ++r) {
    std::string hex;
    for (uint32_t i = 0; i < kNewIOSize; ++i) {
      uint8_t b = static_cast<uint8_t>(100 + (i * 7 + r) % 150);
      hex += kDigits[b >> 4];
      hex += kDigits[b & 15];
    }
    Json::Value field;
    field["at"] = 4;
    field["hex"] = hex.substr(8);
    p["items"][r].append(field);
  }
  return p;
}

Json::Value Profile() {
  Json::Value v;
  JsonParse(R"({"name": "bench", "address": "10.8.8.8", "port": 8000, "channels": 32,
    "accounts": [{"user": "admin", "password": "pw", "admin": true}],
    "params": [{"type": 9101, "itemSize": 164,
      "item": [{"at": 8, "hex": "0102030405060708090a0b0c0d0e0f10111213141516171819"},
               {"at": 60, "text": "Front door camera", "width": 32},
               {"at": 92, "hex": "ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00"}]}]})",
            v);
  v["params"].append(NewIOParam());
  return v;
}

struct StatusWait {
  std::mutex mutex;
  std::condition_variable cv;
  int status = 0;
  static void Callback(int32_t s, void* user) {
    auto* self = static_cast<StatusWait*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->status = s;
    self->cv.notify_all();
  }
};

// A control in a host window with a device logged in and the bench page.
class Rig {
 public:
  Rig() {
    KxNetTestReset();
    KxNetTestAddProfile(JsonWrite(Profile()).c_str());
    ConnectionParam p{};
    p.Address = "10.8.8.8";
    p.Port = 8000;
    p.UserName = "admin";
    p.Password = "pw";
    p.User = &m_wait;
    p.Fixed = 1;
    p.StatusCallback = &StatusWait::Callback;
    m_login = KxNetConnectionStartEx(&p);
    {
      std::unique_lock<std::mutex> lock(m_wait.mutex);
      m_wait.cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_wait.status != 0; });
    }
    m_session.reset(new CDeviceSession("10.8.8.8", 8000, "admin", "pw", 1, 0, 0, 0, 0, ""), DeleteDeviceSession);
    m_session->SetSelf(m_session);
    m_session->SetLoginForTesting(m_login);

    WindowParams host;
    host.rect = {0, 0, 640, 480};
    host.className = "BenchPage";
    m_host = CreatePlatformWindow(host, nullptr);
    m_ctrl = static_cast<CKxVideoCtrl*>(static_cast<IDispatch*>(CKxVideoCtrl::CreateObject()));
    m_sink = new DispatchSink([this](DISPID id, const std::u16string& text) {
      if (m_hostLine) PrintAsHost(id, text);
      ++m_events;
    });
    m_cookie = AdviseEvents(static_cast<IDispatch*>(m_ctrl), DIID__DKxVideoEvents, m_sink);
    RECT client{0, 0, 640, 480};
    m_ctrl->DoVerb(OLEIVERB_INPLACEACTIVATE, m_host, &client);

    m_ctrl->m_pParamManager->AddPage(kLayout.pageId, std::make_unique<BenchPage>());
    m_session->AddSubscriber(m_ctrl);
    m_ctrl->m_CurrentDevice.Set(m_session);
  }
  ~Rig() {
    m_session->RemoveSubscriber(nullptr);
    UnadviseEvents(static_cast<IDispatch*>(m_ctrl), DIID__DKxVideoEvents, m_cookie);
    m_ctrl->Close();
    m_ctrl->Release();
    m_sink->Release();
    DestroyWindow(m_host);
    KxNetConnectionStop(&m_login);
    KxNetTestReset();
  }
  // One get through the control; returns once its event has fired (and,
  // with host lines on, been turned into kxhost's line).
  bool QueuedGet(int pageId = kLayout.pageId) {
    const std::u16string command = Utf16FromUtf8("{\"MainType\":33,\"Data\":{\"Page\":" + std::to_string(pageId) +
                                                 ",\"Type\":0,\"SubType\":1000}}");
    int before = m_events.load();
    BSTR text = SysAllocString(command.c_str());
    BSTR answer = m_ctrl->SendMsgToPlugin(text);
    SysFreeString(text);
    SysFreeString(answer);
    return PumpUntil([&] { return m_events.load() > before; }, std::chrono::seconds(5));
  }
  BenchPage& Page() { return m_page; }
  // A page call on the rig's session, as the manager makes one.
  PageCall Call() const { return PageCall(*m_session); }
  void SetHostLines(bool on) { m_hostLine = on; }
  CDeviceSession* Session() { return m_session.get(); }

 private:
  StatusWait m_wait;
  KxHandle m_login = 0;
  std::shared_ptr<CDeviceSession> m_session;
  HWND m_host = nullptr;
  CKxVideoCtrl* m_ctrl = nullptr;
  DispatchSink* m_sink = nullptr;
  DWORD m_cookie = 0;
  std::atomic<int> m_events{0};
  bool m_hostLine = false;
  BenchPage m_page;

  // What kxhost does with an event before a wait looks at it: its line.
  static void PrintAsHost(DISPID, const std::u16string& text) {
    HostEvent event{Utf8FromUtf16(text)};
    Json::Value line;
    line["event"] = "SendMsgToWeb";
    benchmark::DoNotOptimize(EventLine(line, event));
  }
};

Rig& TheRig() {
  static Rig* rig = new Rig();  // lives to the end of the process
  return *rig;
}

// A parameter get: the whole road against the same page read called
// directly (its answer written once, as the event road does), the read's
// value alone, the record conversion alone, and writing the answer event
// and copying its value, all in alternating slices (bench/Slices.h) and
// measured as the process's CPU time: the road runs on several threads.
double g_queued = 0, g_direct = 0, g_value = 0, g_convert = 0, g_large = 0, g_largeWrite = 0, g_largeRead = 0;
constexpr auto kCpu = kxbench::CpuOf::kProcess;

void BM_ParameterGet(benchmark::State& state) {
  Rig& rig = TheRig();
  BenchPage& page = rig.Page();
  const PageCall call = rig.Call();
  page.Query(call, 0);
  if (page.Items().Count() != kChannels) state.SkipWithError("records missing");
  Json::Value ev;
  ev["Data"]["ParamData"] = page.Query(call, 0).Value();
  ev["MainType"] = 5;
  const Json::Value value = page.Query(call, 0).Value();
  bool answered = true;
  const double span = kxbench::SliceSeconds();
  for (auto _ : state) {
    const std::vector<kxbench::Tally> sums = kxbench::Alternate({
        [&] { return kxbench::Repeat([&] { answered = rig.QueuedGet() && answered; }, span, kCpu); },
        [&] {
          return kxbench::Repeat([&] { benchmark::DoNotOptimize(JsonWrite(page.Query(call, 0).Value())); }, span, kCpu);
        },
        [&] { return kxbench::Repeat([&] { benchmark::DoNotOptimize(page.Query(call, 0)); }, span, kCpu); },
        [&] { return kxbench::Repeat([&] { benchmark::DoNotOptimize(page.Convert()); }, span, kCpu); },
        [&] { return kxbench::Repeat([&] { benchmark::DoNotOptimize(JsonWrite(ev)); }, span, kCpu); },
        [&] {
          return kxbench::Repeat(
              [&] {
                Json::Value c = value;
                benchmark::DoNotOptimize(c);
              },
              span, kCpu);
        },
    });
    if (!answered) state.SkipWithError("no answer event");
    state.SetIterationTime(sums[0].cpu);
    g_queued = 1e6 * sums[0].CpuPer();
    g_direct = 1e6 * sums[1].CpuPer();
    g_value = 1e6 * sums[2].CpuPer();
    g_convert = 1e6 * sums[3].CpuPer();
    state.counters["us_road"] = g_queued;
    state.counters["us_direct"] = g_direct;
    state.counters["us_value"] = g_value;
    state.counters["us_conversion"] = g_convert;
    state.counters["us_write_event"] = 1e6 * sums[4].CpuPer();
    state.counters["us_copy_value"] = 1e6 * sums[5].CpuPer();
    state.counters["ratio"] = kxbench::CpuRatio(sums[0], sums[1]);
    state.SetLabel(std::to_string(JsonWrite(ev).size()) + " bytes");
  }
}
BENCHMARK(BM_ParameterGet)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The large answer: the whole road to kxhost's line, against its JSON tree
// written once by the library's writer, and against the page's read with
// its answer written straight from the records (which the road does).
void BM_LargeAnswer(benchmark::State& state) {
  Rig& rig = TheRig();
  std::unique_ptr<CParamBase> page = CPageRegistry::Global().Create(kNewIOPage);
  Json::Value ev;
  ev["Data"]["ParamData"] = page->Query(rig.Call(), 0).Value();
  ev["Data"]["Page"] = kNewIOPage;
  ev["MainType"] = 5;
  ev["SubType"] = 34;
  if (ev["Data"]["ParamData"].size() != 3 * kNewIORecords) state.SkipWithError("records missing");
  bool answered = true;
  const double span = kxbench::SliceSeconds();
  for (auto _ : state) {
    const std::vector<kxbench::Tally> sums = kxbench::Alternate({
        [&] {
          rig.SetHostLines(true);
          const kxbench::Tally t =
              kxbench::Repeat([&] { answered = rig.QueuedGet(kNewIOPage) && answered; }, span, kCpu);
          rig.SetHostLines(false);
          return t;
        },
        [&] { return kxbench::Repeat([&] { benchmark::DoNotOptimize(JsonWrite(ev)); }, span, kCpu); },
        [&] { return kxbench::Repeat([&] { benchmark::DoNotOptimize(page->QueryForEvent(rig.Call())); }, span, kCpu); },
    });
    if (!answered) state.SkipWithError("no answer event");
    state.SetIterationTime(sums[0].cpu);
    g_large = 1e3 * sums[0].CpuPer();
    g_largeWrite = 1e3 * sums[1].CpuPer();
    state.counters["ms_road"] = g_large;
    state.counters["ms_written_once"] = g_largeWrite;
    state.counters["ratio"] = kxbench::CpuRatio(sums[0], sums[1]);
    // The page's own read, its answer written straight from the records as
    // the road has it written: what the road adds to that.
    g_largeRead = 1e3 * sums[2].CpuPer();
    state.counters["ms_page_read_written"] = g_largeRead;
    state.counters["ratio_to_page_read"] = kxbench::CpuRatio(sums[0], sums[2]);
    state.SetLabel(std::to_string(JsonWrite(ev).size()) + " bytes");
  }
}
BENCHMARK(BM_LargeAnswer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();  // as kxhost does
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (g_queued > 0 && g_direct > 0 && g_value > 0)
    std::printf(
        "parameter get: %.0f us CPU through the framework, %.0f us page read direct with its text "
        "(%.0f us the value alone, %.0f us conversion only), ratio %.2fx (goal <= 2x), %.2fx to the value\n",
        g_queued, g_direct, g_value, g_convert, g_queued / g_direct, g_queued / g_value);
  if (g_large > 0 && g_largeWrite > 0)
    std::printf(
        "large answer: %.2f ms CPU to kxhost's line, %.2f ms writing its JSON tree once, ratio %.2fx (goal <= 3x); "
        "%.2f ms the page's read written straight from its records, ratio %.2fx\n",
        g_large, g_largeWrite, g_large / g_largeWrite, g_largeRead, g_largeRead > 0 ? g_large / g_largeRead : 0);
  benchmark::Shutdown();
}
