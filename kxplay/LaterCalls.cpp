// Calls whose features (local recording, snapshots) come
// later. Until then each answers failure, so a caller never takes them for done.
#include "sdk/KxPlay.h"

extern "C" {
int KxPlayStartlocalrecord(KxPlayer, const char*, int, int) { return -1; }
int KxPlayStartlocalrecordFileEx(KxPlayer, const void*) { return -1; }
int KxPlayStoplocalrecord(KxPlayer, void*, int*) { return -1; }
int KxPlayCapturePicture(KxPlayer, const char*) { return -1; }
}
