#include <chrono>
#include <iostream>
#include <map>
#include <vector>

#include "common/JsonRead.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "platform/Compose.h"
#include "platform/ComposeScreen.h"
#include "platform/Window.h"
#include "sdk/KxPlayTest.h"

namespace {

// How many pictures players have put on each visible window of the tree
// under `root` (windows they never drew on are left out).
void CountPictures(HWND root, std::map<HWND, int>& counts) {
  if (!IsWindowVisible(root)) return;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0, shown = 0;
  if (KxPlayTestLastPicture(root, pixels, width, height, &shown)) counts[root] = shown;
  std::vector<HWND> children;
  GetChildWindows(root, &children);
  for (HWND child : children) CountPictures(child, counts);
}

// Waits until players have drawn `frames` more pictures on every visible
// window of the control they draw on, and on at least one. A picture whose
// drawing began before the wait may show what was before it: two pictures
// make sure one began after, and that one is on the window.
bool WaitForPictures(Host& host, int frames, int timeoutMs) {
  HWND root = host.ControlWindow();
  if (!root) return false;
  std::map<HWND, int> before;
  CountPictures(root, before);
  const bool drawn = PumpUntil(
      [&] {
        std::map<HWND, int> now;
        CountPictures(root, now);
        for (const auto& [window, count] : now)
          if (count < before[window] + frames) return false;
        return !now.empty();
      },
      std::chrono::milliseconds(timeoutMs));
  if (!drawn) {
    std::map<HWND, int> now;
    CountPictures(root, now);
    std::cerr << "kxhost: players drew no " << frames << " pictures within " << timeoutMs << " ms on every window:";
    for (const auto& [window, count] : now) std::cerr << " " << window << " " << before[window] << "->" << count;
    std::cerr << "\n";
  }
  return drawn;
}

}  // namespace

bool DrawnStep(Host& host, const Json::Value& step) {
  return WaitForPictures(host, JsonInt(step, "frames", 2), JsonInt(step, "timeout", 10000));
}

bool ScreenshotStep(Host& host, const Json::Value& step) {
  const std::string path = JsonString(step, "path");
  if (path.empty()) {
    std::cerr << "kxhost: screenshot step without a \"path\"\n";
    return false;
  }
  // "frames": what the steps before changed is drawn first.
  const int frames = JsonInt(step, "frames", 0);
  if (frames > 0 && !WaitForPictures(host, frames, JsonInt(step, "timeout", 10000))) return false;
  PumpMessages();  // what waits to be painted first
  const bool screen = JsonBool(step, "screen");
  if (!(screen ? SaveScreenPng(path) : SaveWindowPng(host.ControlWindow(), path))) {
    std::cerr << "kxhost: cannot write the screenshot " << path << "\n";
    return false;
  }
  return true;
}
