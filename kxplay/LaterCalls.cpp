// Calls whose features (synchronous groups, local recording, snapshots) come
// later. Until then each answers failure, so a caller never takes them for done.
#include "sdk/KxPlay.h"

extern "C" {
int KxPlayAddSyncPlayInstance(KxPlayer, KxPlayer) { return -1; }
}
