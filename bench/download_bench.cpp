// A two-minute download of the built-in recorder's main stream (704 x 576,
// 25 fps) at its download speed of 8, in real time: the clip's recorded
// seconds encoded, written into an MP4 and paced by the speed. The baseline
// is the same file written back to back from seconds already encoded; the
// figures are the download's wall time (seconds), its ratio to the span
// divided by the speed (speed_ratio, 1 when the speed is met) and to the
// baseline (base_ratio).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "bench/BenchSupport.h"
#include "kxnet/RecordedStream.h"
#include "recfile/RecordWriter.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

namespace {

constexpr int kSpan = 120;
constexpr int kSpeed = 8;
double g_baseSeconds = 0;

// 02:00:00 yesterday: inside the night's recording of the built-in days.
int64_t BeginSecond() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return now - now % 86400 - 86400 + 7200;
}

kxnet::LoopSpec MainStream() {
  kxnet::LoopSpec spec;
  spec.text.device = "Demo recorder (16 channels)";
  return spec;
}

std::string ClipPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void BM_WriteAlone(benchmark::State& state) {
  std::vector<std::shared_ptr<const kxnet::EncodedLoop>> seconds;
  for (int s = 0; s < kSpan; ++s) seconds.push_back(kxnet::RecordedSecond(MainStream(), BeginSecond() + s));
  const std::string path = ClipPath("kx-download-base.mp4");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    recfile::VideoInfo info;
    info.width = seconds[0]->width;
    info.height = seconds[0]->height;
    info.fps = seconds[0]->fps;
    info.startUs = static_cast<uint64_t>(BeginSecond()) * 1000000ULL;
    auto writer = recfile::CreateRecordWriter(recfile::ContainerForName(path), path, info);
    for (int s = 0; s < kSpan && writer; ++s)
      for (size_t i = 0; i < seconds[s]->frames.size(); ++i) {
        const auto& f = seconds[s]->frames[i];
        writer->WriteVideo(f.data(), static_cast<uint32_t>(f.size()), seconds[s]->key[i],
                           static_cast<uint64_t>(BeginSecond() + s) * 1000000ULL + i * 1000000ULL / info.fps);
      }
    if (writer) writer->Close();
    g_baseSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(g_baseSeconds);
  }
  std::remove(path.c_str());
}

struct Ended {
  std::atomic<int> last{0};
  std::atomic<bool> ok{false};
  static void Callback(int code, int value, int, void* user) {
    auto* e = static_cast<Ended*>(user);
    if (code == KXNET_DOWNLOAD_COMPLETE) e->ok = true;
    if (code == KXNET_DOWNLOAD_ENDED) e->last = 1;
    (void)value;
  }
};

void BM_Download(benchmark::State& state) {
  KxNetInit();
  KxHandle handle = kxbench::LoginToDemoRecorder();
  const std::string path = ClipPath("kx-download.mp4");
  for (auto _ : state) {
    RecordFileEntry file{};
    file.Size = KXNET_RECORD_ENTRY_NEW;
    file.Begin = kxnet::RecordTimeOf(BeginSecond() + 3600);  // seconds no other run has encoded
    file.End = kxnet::RecordTimeOf(BeginSecond() + 3600 + kSpan);
    std::vector<char> block(512, 0);
    std::copy(path.begin(), path.end(), block.begin());
    Ended ended;
    DownloadByFileParam p{};
    p.Fixed = 2;
    p.File = &file;
    p.NameBlock = block.data();
    p.Fixed2 = 1;
    p.Callback = &Ended::Callback;
    p.User = &ended;
    const auto start = std::chrono::steady_clock::now();
    KxHandle download = KxNetStartDownloadByFile(handle, &p);
    while (download && !ended.last) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    KxNetStopDownloadFile(&download);
    state.SetIterationTime(took);
    state.counters["seconds"] = took;
    state.counters["complete"] = ended.ok ? 1 : 0;
    state.counters["speed_ratio"] = took / (static_cast<double>(kSpan) / kSpeed);
    if (g_baseSeconds > 0) state.counters["base_ratio"] = took / g_baseSeconds;
  }
  std::remove(path.c_str());
  KxNetConnectionStop(&handle);
}

BENCHMARK(BM_WriteAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Download)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
