// The player library as the control calls it. Handles are 32-bit integers,
// 0 meaning none.
#pragma once
#include <cstdint>

extern "C" {
// 0: started. `folder` is the control's folder as UTF-8.
int KxPlayInitPlayLib(int reserved1, int reserved2, const char* folder);
int KxPlayDeinitPlayLib();
// The process-wide playback volume, shared by every player; kept as set
// (any value), 0 at start. Safe from any thread.
int KxPlayGetPlayVolume();
int KxPlaySetPlayVolume(int volume);
}
