// Calls whose features (local recording, snapshots) come
// later. Until then each answers failure, so a caller never takes them for done.
#include "sdk/KxPlay.h"

extern "C" {
}
