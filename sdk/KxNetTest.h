// Test controls of the network library, beside its public calls.
#pragma once

extern "C" {
// The result the next KxNetInit calls give (nonzero = started).
void KxNetTestSetInitResult(int result);
int KxNetTestInitCount();
int KxNetTestReleaseCount();
int KxNetTestEncription();
}
