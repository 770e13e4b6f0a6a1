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

// Every visible window of the tree under `root`, appended to `windows`.
void AddShown(HWND root, std::vector<HWND>& windows) {
  if (!IsWindowVisible(root)) return;
  windows.push_back(root);
  std::vector<HWND> children;
  GetChildWindows(root, &children);
  for (HWND child : children) AddShown(child, windows);
}

// How many pictures players have put on each window (windows they never
// drew on are left out).
void CountPictures(const std::vector<HWND>& windows, std::map<HWND, int>& counts) {
  for (HWND window : windows) {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, shown = 0;
    if (KxPlayTestLastPicture(window, pixels, width, height, &shown)) counts[window] = shown;
  }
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
  if (!host.ControlWindow()) return false;
  auto countAll = [&](std::map<HWND, int>& counts) { CountPictures(ShownWindows(host, wait.screen), counts); };
  std::map<HWND, int> before;
  countAll(before);
  const bool drawn = PumpUntil(
      [&] {
        std::map<HWND, int> now;
        countAll(now);
        for (const auto& [window, shown] : now)
          if (shown - before[window] < wait.frames) return false;  // a sum might not fit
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

std::vector<HWND> ShownWindows(Host& host, bool screen) {
  std::vector<HWND> windows;
  if (!screen) {
    if (HWND root = host.ControlWindow()) AddShown(root, windows);
    return windows;
  }
  std::vector<HWND> tops;
  GetTopLevelWindows(&tops);
  for (HWND top : tops) AddShown(top, windows);
  return windows;
}

std::vector<HWND> ControlShownWindows(Host& host) {
  std::vector<HWND> windows;
  const HWND root = host.ControlWindow();
  if (!root) return windows;
  AddShown(root, windows);
  host.NoteWindows();
  std::vector<HWND> tops;
  GetTopLevelWindows(&tops);
  for (HWND top : tops)
    if (host.Current().windows.contains(top)) AddShown(top, windows);
  return windows;
}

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
