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

// How to wait for pictures: `frames` more on every visible window of the
// control that players draw on, and on `windows` of them at least. A
// picture whose drawing began before the wait may show what was before it:
// two pictures make sure one began after, and that one is on the window.
// With `screen`, every visible top-level window counts: a view in full
// screen is a top-level window of its own, outside the control.
struct PictureWait {
  int frames = 2;
  int windows = 1;
  int timeoutMs = 10000;
  bool screen = false;
};

PictureWait PictureWaitOf(const StepLine& step, int frames) {
  return PictureWait{JsonInt(step, "frames", frames), JsonInt(step, "windows", 1), JsonInt(step, "timeout", 10000),
                     JsonBool(step, "screen")};
}

bool WaitForPictures(Host& host, const PictureWait& wait) {
  HWND root = host.ControlWindow();
  if (!root) return false;
  auto countAll = [&](std::map<HWND, int>& counts) {
    if (!wait.screen) return CountPictures(root, counts);
    std::vector<HWND> tops;
    GetTopLevelWindows(&tops);
    for (HWND top : tops) CountPictures(top, counts);
  };
  std::map<HWND, int> before;
  countAll(before);
  const bool drawn = PumpUntil(
      [&] {
        std::map<HWND, int> now;
        countAll(now);
        for (const auto& [window, shown] : now)
          if (shown < before[window] + wait.frames) return false;
        return !now.empty() && static_cast<int>(now.size()) >= wait.windows;
      },
      std::chrono::milliseconds(wait.timeoutMs));
  if (!drawn) {
    std::map<HWND, int> now;
    countAll(now);
    std::cerr << "kxhost: players drew no " << wait.frames << " pictures within " << wait.timeoutMs
              << " ms on every window (" << wait.windows << " at least):";
    for (const auto& [window, shown] : now) std::cerr << " " << window << " " << before[window] << "->" << shown;
    std::cerr << "\n";
  }
  return drawn;
}

}  // namespace

bool DrawnStep(Host& host, const StepLine& step) { return WaitForPictures(host, PictureWaitOf(step, 2)); }

bool ScreenshotStep(Host& host, const StepLine& step) {
  const std::string path = JsonString(step, "path");
  if (path.empty()) {
    std::cerr << "kxhost: screenshot step without a \"path\"\n";
    return false;
  }
  // "frames": what the steps before changed is drawn first.
  const PictureWait wait = PictureWaitOf(step, 0);
  const bool screen = wait.screen;
  if (wait.frames > 0 && !WaitForPictures(host, wait)) return false;
  PumpMessages();  // what waits to be painted first
  if (!(screen ? SaveScreenPng(path) : SaveWindowPng(host.ControlWindow(), path))) {
    std::cerr << "kxhost: cannot write the screenshot " << path << "\n";
    return false;
  }
  return true;
}
