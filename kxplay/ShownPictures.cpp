#include "kxplay/ShownPictures.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include "platform/Clock.h"
#include "platform/Surface.h"
#include "sdk/KxPlayTest.h"

namespace kxplay {
namespace {

struct Shown {
  int count = 0;
  uint64_t playedUs = 0;  // of the last picture
};

struct Counts {
  std::mutex mutex;
  std::map<HWND, Shown> shown;
};

Counts& TheCounts() {
  static auto* counts = new Counts();  // player threads may outlive static destruction
  return *counts;
}

std::atomic<uint64_t> g_pictures{0};  // every window's, never forgotten

// With KX_PICTURE_COUNT_FILE set, the pictures put into windows in the whole
// process so far are written to that file once a second as
// "pictures=N" (replaced whole): a script measuring what live video costs
// (shell/measure_cost.sh) counts them from outside.
void StartCountFile() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* path = std::getenv("KX_PICTURE_COUNT_FILE");
    if (!path || !*path) return;
    std::thread([file = std::string(path)] {
      for (;;) {
        SleepUntil(Now() + std::chrono::seconds(1));
        const std::string next = file + ".next";
        if (FILE* f = std::fopen(next.c_str(), "w")) {
          std::fprintf(f, "pictures=%llu\n", static_cast<unsigned long long>(g_pictures.load()));
          if (std::fclose(f) == 0) std::rename(next.c_str(), file.c_str());
        }
      }
    }).detach();
  });
}

}  // namespace

void CountShown(HWND window, uint64_t playedUs) {
  ++g_pictures;
  StartCountFile();
  Counts& c = TheCounts();
  std::lock_guard<std::mutex> lock(c.mutex);
  Shown& s = c.shown[window];
  ++s.count;
  s.playedUs = playedUs;
}

int ShownCount(HWND window) {
  Counts& c = TheCounts();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.shown.find(window);
  return it == c.shown.end() ? 0 : it->second.count;
}

}  // namespace kxplay

bool KxPlayTestLastPicture(HWND window, std::vector<uint8_t>& bgra, int& width, int& height, int* shown) {
  const int count = kxplay::ShownCount(window);
  if (count == 0) return false;
  WindowPixels pixels(window);
  if (!pixels) return false;
  pixels.KeepUnchanged();
  width = pixels.Width();
  height = pixels.Height();
  bgra.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels.Data() + static_cast<size_t>(y) * pixels.Stride();
    uint8_t* out = bgra.data() + static_cast<size_t>(y) * width * 4;
    std::memcpy(out, row, static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x) out[x * 4 + 3] = 0xFF;  // the surface keeps no alpha
  }
  if (shown) *shown = count;
  return true;
}

void KxPlayTestForgetPictures() {
  kxplay::Counts& c = kxplay::TheCounts();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.shown.clear();
}

bool KxPlayTestShownTime(HWND window, int64_t* playedUs) {
  kxplay::Counts& c = kxplay::TheCounts();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.shown.find(window);
  if (it == c.shown.end() || it->second.playedUs == 0) return false;
  *playedUs = static_cast<int64_t>(it->second.playedUs);
  return true;
}
