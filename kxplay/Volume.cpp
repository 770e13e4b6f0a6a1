// The process-wide playback volume: one value, kept as set.
#include <atomic>

#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"

namespace {
std::atomic<int> g_volume{0};
}  // namespace

extern "C" int KxPlayGetPlayVolume() { return g_volume.load(); }

extern "C" int KxPlaySetPlayVolume(int volume) {
  g_volume.store(volume);
  return 0;
}

extern "C" void KxPlayTestResetVolume() { g_volume.store(0); }
