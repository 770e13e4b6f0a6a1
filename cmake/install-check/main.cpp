// A program of someone else's, built against the installed headers and
// libraries only: it starts and ends both device libraries.
#include <cstdio>

#include "sdk/KxNet.h"
#include "sdk/KxPlay.h"

int main() {
  const int net = KxNetInit();
  const int play = KxPlayInitPlayLib(0, 0, ".");
  std::printf("KxNetInit %d, KxPlayInitPlayLib %d\n", net, play);
  KxPlayDeinitPlayLib();
  KxNetRelease();
  return net != 0 && play == 0 ? 0 : 1;  // KxNetInit: nonzero started; KxPlayInitPlayLib: 0 started
}
