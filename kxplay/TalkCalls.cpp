// The talk calls of the player library, and the test control that makes
// player creation fail.
#include <atomic>
#include "kxplay/CreateFailure.h"
#include "kxplay/TalkTable.h"
#include "sdk/KxPlay.h"
#include "sdk/KxPlayTest.h"

using kxplay::TalkTable;

namespace {
// Indexed by the player kind itself, hence the extra slot. Static storage starts each count at 0,
// so no failure is planned at first.
std::atomic<int> g_failCreates[KXPLAY_SYNC_MASTER + 1];
}  // namespace

extern "C" int KxPlayStartDualTalk(KxPlayer player, const void* format) {
  // The shared pointer keeps the talk alive through this call even if the table drops it
  // meanwhile.
  auto talk = TalkTable::Get().Obtain(player);
  return talk ? talk->Start(format) : -1;
}

extern "C" int KxPlayStopDualTalk(KxPlayer player) {
  auto talk = TalkTable::Get().Obtain(player);
  if (!talk) return -1;
  talk->Stop();
  return 0;
}

extern "C" int KxPlayRegisterSetDualCallback(KxPlayer player, KxPlayMicCallback callback, void* context) {
  auto talk = TalkTable::Get().Obtain(player);
  if (!talk) return -1;
  talk->SetCallback(callback, context);
  return 0;
}

extern "C" void KxPlayTestFailCreate(int kind, int count) {
  if (kind >= KXPLAY_RECORDED && kind <= KXPLAY_SYNC_MASTER) g_failCreates[kind] = count < 0 ? 0 : count;
}

namespace kxplay {
bool TakeCreateFailure(int kind) {
  if (kind < KXPLAY_RECORDED || kind > KXPLAY_SYNC_MASTER) return false;
  int left = g_failCreates[kind].load();
  // A failed exchange reloads left, so two callers never take the same planned failure: with a
  // count of 1, one gets true and the other then reads 0 and gets false.
  while (left > 0)
    if (g_failCreates[kind].compare_exchange_weak(left, left - 1)) return true;
  return false;
}
}  // namespace kxplay
