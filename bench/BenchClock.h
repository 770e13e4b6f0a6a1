// What the video benchmarks measure by: the span of video they play
// (KX_BENCH_SECONDS, default 10) and the process's CPU time.
#pragma once
#include <sys/resource.h>

#include <cstdlib>

inline int BenchSeconds() {
  const char* s = std::getenv("KX_BENCH_SECONDS");
  const int n = s ? std::atoi(s) : 10;
  return n > 0 ? n : 10;
}

inline double ProcessCpu() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
