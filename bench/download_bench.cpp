// A two-minute download of the built-in recorder's main stream (704 x 576,
// 25 fps) at its download speed of 8, in real time: the clip's recorded
// seconds read, written into an MP4 and paced by the speed. The recorded
// seconds are encoded before anything is measured (the simulated device's
// own cost of producing them, encode_cpu_s, which a real device pays on its
// own processor), so that the download measures the control's libraries'
// part. The baseline is the same file written from those seconds by the
// recording writer alone; the two run in alternating slices
// (bench/Slices.h). Figures: cpu_ratio (the process's CPU time of a download
// over the baseline's), device_ratio (over the device's cost of producing
// the seconds), seconds (a download's wall time) and speed_ratio (that over
// the span divided by the speed: 1 when the speed is met).
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "bench/Slices.h"
#include "kxnet/Profile.h"
#include "kxnet/RecordedStream.h"
#include "recfile/RecordWriter.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

namespace {

constexpr int kSpan = 120;
constexpr int kSpeed = 8;

// 03:00:00 yesterday: inside the night's recording of the built-in days.
int64_t BeginSecond() {
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  return now - now % 86400 - 86400 + 3 * 3600;
}

// The recorder's main stream on channel 1, as its recordings encode it.
kxnet::LoopSpec MainStream() { return kxbench::StreamOf(kxnet::DefaultProfileText(), 0, 0); }

std::string ClipPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

using Seconds = std::vector<std::shared_ptr<const kxnet::MappedSecond>>;

// A slice of the baseline: the clip written from the recorded seconds.
kxbench::Tally WriteAlone(const Seconds& seconds, const std::string& path) {
  const kxbench::Stopwatch watch;
  recfile::VideoInfo info;
  info.width = seconds[0]->width;
  info.height = seconds[0]->height;
  info.fps = seconds[0]->fps;
  info.startUs = static_cast<uint64_t>(BeginSecond()) * 1000000ULL;
  auto writer = recfile::CreateRecordWriter(recfile::ContainerForName(path), path, info);
  for (int s = 0; s < kSpan && writer; ++s)
    for (size_t i = 0; i < seconds[s]->Count(); ++i) {
      const std::span<const uint8_t> f = seconds[s]->Frame(i);
      writer->WriteVideo(f.data(), static_cast<uint32_t>(f.size()), seconds[s]->Key(i),
                         static_cast<uint64_t>(BeginSecond() + s) * 1000000ULL + i * 1000000ULL / info.fps);
    }
  if (writer) writer->Close();
  return watch.Stop(1);
}

// The download's end, as its callback reports it. The slice waits on it
// asleep: a wait that woke to look would charge its own wake-ups to the
// download's CPU time.
struct Ended {
  std::mutex mutex;
  std::condition_variable changed;
  bool last = false;
  bool ok = false;
  static void Callback(int code, int, int, void* user) {
    auto* e = static_cast<Ended*>(user);
    // Notified under the lock: the waiter cannot return and drop `e` first.
    std::lock_guard<std::mutex> lock(e->mutex);
    if (code == KXNET_DOWNLOAD_COMPLETE) e->ok = true;
    if (code == KXNET_DOWNLOAD_ENDED) e->last = true;
    e->changed.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return last; });
  }
};

// A slice of the path: the clip downloaded at the recorder's speed.
kxbench::Tally Download(KxHandle handle, const std::string& path, bool& complete) {
  RecordFileEntry file{};
  file.Size = KXNET_RECORD_ENTRY_NEW;
  file.Begin = kxnet::RecordTimeOf(BeginSecond());
  file.End = kxnet::RecordTimeOf(BeginSecond() + kSpan);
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
  const kxbench::Stopwatch watch;
  KxHandle download = KxNetStartDownloadByFile(handle, &p);
  if (download) ended.Wait();
  const kxbench::Tally tally = watch.Stop(1);
  KxNetStopDownloadFile(&download);
  complete = complete && ended.ok;
  return tally;
}

void BM_Download(benchmark::State& state) {
  // The device's part, paid once before anything is measured.
  const kxbench::Stopwatch watch;
  Seconds seconds;
  for (int s = 0; s < kSpan; ++s) seconds.push_back(kxnet::RecordedSecond(MainStream(), BeginSecond() + s));
  const kxbench::Tally encode = watch.Stop(1);
  state.counters["encode_cpu_s"] = encode.cpu;
  KxNetInit();
  KxHandle handle = kxbench::LoginToDemoRecorder();
  const std::string path = ClipPath("kx-download.mp4"), basePath = ClipPath("kx-download-base.mp4");
  for (auto _ : state) {
    bool complete = true;
    const std::vector<kxbench::Tally> sums = kxbench::Alternate({
        [&] { return Download(handle, path, complete); },
        [&] { return WriteAlone(seconds, basePath); },
    });
    const kxbench::Tally& download = sums[0];
    state.SetIterationTime(download.wall / download.done);
    state.counters["seconds"] = download.wall / download.done;
    state.counters["complete"] = complete ? 1 : 0;
    state.counters["speed_ratio"] = download.wall / download.done / (static_cast<double>(kSpan) / kSpeed);
    state.counters["cpu_s"] = download.CpuPer();
    state.counters["base_cpu_s"] = sums[1].CpuPer();
    state.counters["cpu_ratio"] = kxbench::CpuRatio(download, sums[1]);
    state.counters["device_ratio"] = kxbench::CpuRatio(download, encode);
  }
  std::remove(path.c_str());
  std::remove(basePath.c_str());
  KxNetConnectionStop(&handle);
}

BENCHMARK(BM_Download)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
