// How many pictures players have put into each window since the count was
// last forgotten: what tests and benchmarks wait on. The pictures
// themselves are in the windows' surfaces.
#pragma once
#include "platform/WinTypes.h"

namespace kxplay {

// Any thread; called once a picture is whole in the window.
void CountShown(HWND window);
int ShownCount(HWND window);

}  // namespace kxplay
