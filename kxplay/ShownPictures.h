// How many pictures players have put into each window since the count was
// last forgotten: what tests and benchmarks wait on. The pictures
// themselves are in the windows' surfaces.
#pragma once
#include <cstdint>
#include "platform/WinTypes.h"

namespace kxplay {

// Any thread; called once a picture is whole in the window, with its
// played time (microseconds since 1970; 0: none).
void CountShown(HWND window, uint64_t playedUs = 0);
int ShownCount(HWND window);

}  // namespace kxplay
