// Start-up and shutdown of the player library.
#include <atomic>
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"

namespace {
// Every init call returns this until a test sets another value.
std::atomic<int> g_initResult{0};
std::atomic<int> g_initCount{0};
std::atomic<int> g_deinitCount{0};
}  // namespace

extern "C" int KxPlayInitPlayLib(int, int, const char*) {
  // Counted before the result is read, so an init set to fail counts too.
  ++g_initCount;
  return g_initResult.load();
}

extern "C" int KxPlayDeinitPlayLib() {
  // Counted even when no init came before.
  ++g_deinitCount;
  return 0;
}

extern "C" void KxPlayTestSetInitResult(int result) { g_initResult = result; }
extern "C" int KxPlayTestInitCount() { return g_initCount; }
extern "C" int KxPlayTestDeinitCount() { return g_deinitCount; }
