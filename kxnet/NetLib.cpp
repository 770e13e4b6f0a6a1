// Start-up and shutdown of the network library.
#include <atomic>
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

namespace {
std::atomic<int> g_initResult{1};
std::atomic<int> g_initCount{0};
std::atomic<int> g_releaseCount{0};
std::atomic<int> g_encription{0};
}  // namespace

extern "C" int KxNetInit() {
  ++g_initCount;
  return g_initResult.load();
}
extern "C" int KxNetRelease() {
  ++g_releaseCount;
  return 1;
}
extern "C" int KxNetSetEncription(int enable) {
  g_encription = enable;
  return 1;
}
extern "C" void KxNetTestSetInitResult(int result) { g_initResult = result; }
extern "C" int KxNetTestInitCount() { return g_initCount; }
extern "C" int KxNetTestReleaseCount() { return g_releaseCount; }
extern "C" int KxNetTestEncription() { return g_encription; }
