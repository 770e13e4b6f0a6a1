// {"host":"played","frames":25,"windows":4,"timeout":30000}: waits until the
// picture on every visible window of the line's control that players draw
// on lies that many frame intervals ("fps", default 25) later in its stream
// than the one it showed when the step began, on `windows` of them at least.
// With
// "from":{"Year":..,"Month":..,"Day":..,"Hour":..,"Minute":..,"Second":..}
// (the recorder's clock) the pictures must lie that many frames past that
// time instead: a seek has landed, and played on. Unlike "drawn", a picture
// drawn again, or late pictures of a stream held back, do not count: only
// the played time moving on does. With "within":500 the pictures must lie
// within that many ms of the recorder's clock now instead (live view shows
// the present, not a stream held back). The windows are those of the
// control a person sees: its panes, and those of its view in full screen, a
// top-level window of its own outside the control; another control's never
// count, still or playing.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

#include "common/Calendar.h"
#include "common/JsonRead.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "platform/Window.h"
#include "sdk/KxPlayTest.h"

namespace {

// The played time of the picture on each window (windows that never showed
// a timed picture are left out).
void PlayedTimes(const std::vector<HWND>& windows, std::map<HWND, int64_t>& times) {
  for (HWND window : windows)
    if (int64_t us = 0; KxPlayTestShownTime(window, &us)) times[window] = us;
}

// Microseconds since 1970 of a date object, read as UTC as the recorder's
// clock is; none when it names no year or a day its month does not have.
// The member table holds each field in its calendar range.
std::optional<int64_t> DateUs(const StepLine& date) {
  if (!JsonHas(date, "Year")) return std::nullopt;
  const int year = JsonInt(date, "Year"), month = JsonInt(date, "Month", 1), day = JsonInt(date, "Day", 1);
  if (day > DaysInMonth(year, month)) return std::nullopt;
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = JsonInt(date, "Hour");
  t.tm_min = JsonInt(date, "Minute");
  t.tm_sec = JsonInt(date, "Second");
  return static_cast<int64_t>(timegm(&t)) * 1000000;
}

// The recorder's clock now, in the microseconds since 1970 its live frames
// are stamped with: the built-in devices keep the system's time.
int64_t RecorderNowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool PlayedStep(Host& host, const StepLine& step) {
  if (!host.ControlWindow()) return false;
  const int frames = JsonInt(step, "frames", 2);
  const int fps = JsonInt(step, "fps", 25);
  const int windows = JsonInt(step, "windows", 1);
  const int timeoutMs = JsonInt(step, "timeout", 10000);
  if (frames < 0 || fps <= 0) {
    std::cerr << "kxhost: the played step needs \"frames\" of 0 or more and a positive \"fps\"\n";
    return false;
  }
  const std::optional<int64_t> from = step.isMember("from") ? DateUs(step["from"]) : std::nullopt;
  if (step.isMember("from") && !from) {
    std::cerr << "kxhost: the played step's \"from\" names no date, or a day its month does not have\n";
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
  PlayedTimes(ControlShownWindows(host), start);
  std::map<HWND, int64_t> now;
  const bool played = PumpUntil(
      [&] {
        now.clear();
        PlayedTimes(ControlShownWindows(host), now);
        const int64_t present = RecorderNowUs();
        for (const auto& [window, us] : now) {
          if (live) {
            if (std::abs(present - us) > within) return false;
            continue;
          }
          const int64_t base = from ? *from : start.emplace(window, us).first->second;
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
      std::cerr << " " << window << " " << (from ? *from : start[window]) / 1000 << "->" << us / 1000;
    std::cerr << "\n";
  }
  return played;
}
