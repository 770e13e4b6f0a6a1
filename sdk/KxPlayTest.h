// Test controls of the player library, beside its public calls.
#pragma once

extern "C" {
// The result the next KxPlayInitPlayLib calls give (0 = started).
void KxPlayTestSetInitResult(int result);
// How many times the library was started and released.
int KxPlayTestInitCount();
int KxPlayTestDeinitCount();
// Puts the playback volume back to its value at start.
void KxPlayTestResetVolume();
}
