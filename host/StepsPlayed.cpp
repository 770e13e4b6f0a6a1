// {"host":"played","frames":25,"windows":4,"timeout":30000}: waits until the
// picture on every visible window of the control that players draw on lies
// that many frame intervals ("fps", default 25) later in its stream than the
// one it showed when the step began, on `windows` of them at least. With
// "from":{"Year":..,"Month":..,"Day":..,"Hour":..,"Minute":..,"Second":..}
// (the recorder's clock) the pictures must lie that many frames past that
// time instead: a seek has landed, and played on. Unlike "drawn", a picture
// drawn again, or late pictures of a stream held back, do not count: only
// the played time moving on does. With "within":500 the pictures must lie
// within that many ms of the recorder's clock now instead (live view shows
// the present, not a stream held back).
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <vector>

#include "common/JsonRead.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "platform/Window.h"
#include "sdk/KxPlayTest.h"

namespace {

// The played time of the picture on each visible window of the tree under
// `root` (windows that never showed a timed picture are left out).
void PlayedTimes(HWND root, std::map<HWND, int64_t>& times) {
  if (!IsWindowVisible(root)) return;
  int64_t us = 0;
  if (KxPlayTestShownTime(root, &us)) times[root] = us;
  std::vector<HWND> children;
  GetChildWindows(root, &children);
  for (HWND child : children) PlayedTimes(child, times);
}

// Microseconds since 1970 of a date object, read as UTC as the recorder's
// clock is; 0 when it names no year.
int64_t DateUs(const StepLine& date) {
  std::tm t{};
  t.tm_year = JsonInt(date, "Year") - 1900;
  t.tm_mon = JsonInt(date, "Month", 1) - 1;
  t.tm_mday = JsonInt(date, "Day", 1);
  t.tm_hour = JsonInt(date, "Hour");
  t.tm_min = JsonInt(date, "Minute");
  t.tm_sec = JsonInt(date, "Second");
  return JsonInt(date, "Year") > 0 ? static_cast<int64_t>(timegm(&t)) * 1000000 : 0;
}

// The recorder's clock now, in the microseconds since 1970 its live frames
// are stamped with: the built-in devices keep the system's time.
int64_t RecorderNowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool PlayedStep(Host& host, const StepLine& step) {
  HWND root = host.ControlWindow();
  if (!root) return false;
  const int frames = JsonInt(step, "frames", 2);
  const int fps = JsonInt(step, "fps", 25);
  const int windows = JsonInt(step, "windows", 1);
  const int timeoutMs = JsonInt(step, "timeout", 10000);
  if (frames < 0 || fps <= 0) {
    std::cerr << "kxhost: the played step needs \"frames\" of 0 or more and a positive \"fps\"\n";
    return false;
  }
  const int64_t from = step.isMember("from") ? DateUs(step["from"]) : 0;
  if (step.isMember("from") && from == 0) {
    std::cerr << "kxhost: the played step's \"from\" names no date\n";
    return false;
  }
  const bool live = step.isMember("within");
  const int64_t within = int64_t{JsonInt(step, "within")} * 1000;
  if (live && (within < 0 || step.isMember("from"))) {
    std::cerr << "kxhost: the played step's \"within\" takes 0 ms or more, and no \"from\"\n";
    return false;
  }
  const int64_t moved = int64_t{frames} * 1000000 / fps;
  // Where each window starts: the time it showed at the start, or its first
  // timed picture during the wait.
  std::map<HWND, int64_t> start;
  PlayedTimes(root, start);
  std::map<HWND, int64_t> now;
  const bool played = PumpUntil(
      [&] {
        now.clear();
        PlayedTimes(root, now);
        const int64_t present = RecorderNowUs();
        for (const auto& [window, us] : now) {
          if (live) {
            if (std::abs(present - us) > within) return false;
            continue;
          }
          const int64_t base = from ? from : start.emplace(window, us).first->second;
          if (us < base + moved) return false;
        }
        return static_cast<int>(now.size()) >= windows;
      },
      std::chrono::milliseconds(timeoutMs));
  if (!played && live) {
    const int64_t present = RecorderNowUs();
    std::cerr << "kxhost: the pictures did not come within " << within / 1000 << " ms of the present in " << timeoutMs
              << " ms (" << windows << " windows at least), ms behind:";
    for (const auto& [window, us] : now) std::cerr << " " << window << " " << (present - us) / 1000;
    std::cerr << "\n";
  } else if (!played) {
    std::cerr << "kxhost: the pictures did not play " << frames << " frames on within " << timeoutMs << " ms ("
              << windows << " windows at least), played times in ms:";
    for (const auto& [window, us] : now)
      std::cerr << " " << window << " " << (from ? from : start[window]) / 1000 << "->" << us / 1000;
    std::cerr << "\n";
  }
  return played;
}
