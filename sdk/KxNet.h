// The network library as the control calls it. Handles are 32-bit integers,
// 0 meaning none.
#pragma once
#include <cstdint>

extern "C" {
// Nonzero: started.
int KxNetInit();
int KxNetRelease();
int KxNetSetEncription(int enable);
}
