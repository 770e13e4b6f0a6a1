// kx_test_clicks X Y COUNT [GAP_MS]: COUNT left clicks at the screen point,
// GAP_MS (default 100) apart. The window tests' double click: the requests
// go to the X server in one batch and the server keeps the gaps, so a tool
// held up by a loaded machine cannot turn a double click into two clicks.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: kx_test_clicks X Y COUNT [GAP_MS]\n");
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), count = std::atoi(argv[3]);
  const unsigned long gap = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 100;
  Display* display = XOpenDisplay(nullptr);
  int event, error, major, minor;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "kx_test_clicks: no X display with the XTEST extension\n");
    return 1;
  }
  XTestFakeMotionEvent(display, -1, x, y, 0);
  for (int i = 0; i < count; ++i) {
    // The server waits the delay before it takes the request.
    XTestFakeButtonEvent(display, 1, True, i == 0 ? 0 : gap);
    XTestFakeButtonEvent(display, 1, False, 10);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
