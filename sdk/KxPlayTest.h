// Test controls of the player library, beside its public calls.
#pragma once
#include <cstdint>
#include <vector>
#include "platform/WinTypes.h"
#include "sdk/KxPlay.h"

extern "C" {
// The result the next KxPlayInitPlayLib calls give (0 = started).
void KxPlayTestSetInitResult(int result);
// How many times the library was started and released.
int KxPlayTestInitCount();
int KxPlayTestDeinitCount();
// Puts the playback volume back to its value at start.
void KxPlayTestResetVolume();
// Players alive now.
int KxPlayTestPlayerCount();
// The next `count` creations of players of `kind` answer 0.
void KxPlayTestFailCreate(int kind, int count);
// The disk that recordings go to takes `bytes` more, over all of them, and
// then refuses writes as a full disk does; negative: no limit.
void KxPlayTestSetDiskSpace(int64_t bytes);
}

// The pixels of `window`'s surface, where players draw (BGRA, rows of
// width * 4 bytes, alpha 0xFF), and how many pictures players put there
// since the counts were forgotten; false when none was.
bool KxPlayTestLastPicture(HWND window, std::vector<uint8_t>& bgra, int& width, int& height, int* shown = nullptr);
void KxPlayTestForgetPictures();
// The played time (microseconds since 1970) of the last picture players put
// into `window`; false when none had one.
bool KxPlayTestShownTime(HWND window, int64_t* playedUs);
// The sound a player gave out since it was created or forgotten: samples
// in all, and the peak of the last block. 0 when it gave none.
int KxPlayTestSound(KxPlayer player, int64_t* samples, int* peak);
void KxPlayTestForgetSound();
