// Path and baseline in alternating slices. On a shared machine the cost of
// the same work drifts by a sixth from one span of seconds to the next, so
// a bench that ran its path in one span and its baseline in another would
// measure the machine. Every bench here cuts its span into KX_BENCH_ROUNDS
// rounds; in each round every side runs one slice, in the listed order in
// odd rounds and in the reverse order in even ones (ABBA...), so that each
// meets the same machine. A side's slice measures itself with a Stopwatch
// (what it sets up and tears down is not its cost) and says how much it
// did: pictures shown, commands answered, files written.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace kxbench {

// What one side did over its slices.
struct Tally {
  double cpu = 0;   // seconds of CPU time
  double wall = 0;  // seconds of wall time
  double done = 0;  // pictures shown, operations, ...

  void Add(const Tally& t) {
    cpu += t.cpu;
    wall += t.wall;
    done += t.done;
  }
  // CPU seconds per thing done; 0 when nothing was.
  double CpuPer() const { return done > 0 ? cpu / done : 0; }
};

// Whose CPU time a slice counts: the whole process's (every thread of a
// path: devices, players, workers) or only the calling thread's.
enum class CpuOf { kProcess, kThread };

class Stopwatch {
 public:
  explicit Stopwatch(CpuOf of = CpuOf::kProcess) : m_of(of) { Restart(); }
  void Restart() {
    m_cpu = Cpu();
    m_wall = std::chrono::steady_clock::now();
  }
  Tally Stop(double done) const {
    return {Cpu() - m_cpu, std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count(), done};
  }

 private:
  double Cpu() const { return m_of == CpuOf::kProcess ? ProcessCpu() : ThreadCpu(); }
  CpuOf m_of;
  double m_cpu = 0;
  std::chrono::steady_clock::time_point m_wall;
};

using Slice = std::function<Tally()>;

// Runs Rounds() rounds of one slice of each side, sides[0] being the path;
// returns each side's sums, in the order given.
inline std::vector<Tally> Alternate(const std::vector<Slice>& sides, int rounds = Rounds()) {
  std::vector<Tally> sums(sides.size());
  for (int r = 0; r < rounds; ++r)
    for (size_t k = 0; k < sides.size(); ++k) {
      const size_t i = r % 2 == 0 ? k : sides.size() - 1 - k;
      sums[i].Add(sides[i]());
    }
  return sums;
}

// The wall time of one slice of a video bench: the span over the rounds,
// and never less than a second.
inline double SliceSeconds() { return std::max(1.0, static_cast<double>(Seconds()) / Rounds()); }

// Repeats `op` on this thread for about `seconds` of wall time; the
// thread's CPU time and how many were done. For the short operations of the
// dispatcher and composition benches.
inline Tally Repeat(const std::function<void()>& op, double seconds, CpuOf of = CpuOf::kThread) {
  Stopwatch watch(of);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  double n = 0;
  do {
    for (int i = 0; i < 16; ++i) op();
    n += 16;
  } while (std::chrono::steady_clock::now() < end);
  return watch.Stop(n);
}

// CPU time per thing done by the path over the baseline's: the figure every
// bench reports, as "cpu_ratio" unless named otherwise.
inline double CpuRatio(const Tally& path, const Tally& base) {
  return path.CpuPer() > 0 && base.CpuPer() > 0 ? path.CpuPer() / base.CpuPer() : 0;
}

// The counters of a video bench: cpu_ratio, and the pictures each side
// handed to a pane a second per pane by the wall clock (handed_fps,
// base_handed_fps) against the source's rate (source_fps).
inline void VideoCounters(benchmark::State& state, const Tally& path, const Tally& base, int panes, int sourceFps) {
  state.SetIterationTime(path.cpu);
  state.counters["frames"] = path.done;
  state.counters["base_frames"] = base.done;
  state.counters["cpu_ratio"] = CpuRatio(path, base);
  if (path.wall > 0 && panes > 0) state.counters["handed_fps"] = path.done / path.wall / panes;
  if (base.wall > 0 && panes > 0) state.counters["base_handed_fps"] = base.done / base.wall / panes;
  state.counters["source_fps"] = sourceFps;
}

// The rounds and the span, for the line a program prints with its figures.
inline std::string SliceNote() {
  return std::to_string(Rounds()) + " rounds of path and baseline alternating (KX_BENCH_ROUNDS)";
}

}  // namespace kxbench
