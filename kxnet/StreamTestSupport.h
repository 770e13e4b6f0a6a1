// A recorder of one preview's callbacks for tests: statuses, frame headers
// and the order of the two, with a switch that answers "buffer full".
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>
#include "sdk/KxFrame.h"
#include "sdk/KxNet.h"

namespace kxnettest {

struct StreamLog {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<int> statuses;
  std::vector<size_t> framesAtStatus;  // frames seen when each status came
  std::vector<kxframe::Header> frames;
  std::atomic<int> refuse{0};  // answer "buffer full" this many more times
  std::atomic<int> calls{0};   // callbacks of either kind
  // Where frames go once taken (a player in the player's tests).
  std::function<int(const void*, int)> forward;

  static int Data(const void* frame, int length, void* user) {
    auto* log = static_cast<StreamLog*>(user);
    ++log->calls;
    if (log->refuse > 0) {
      --log->refuse;
      return KXNET_PREVIEW_BUFFER_FULL;
    }
    int answer = log->forward ? log->forward(frame, length) : 0;
    if (answer == KXNET_PREVIEW_BUFFER_FULL) return answer;
    kxframe::Header h;
    bool ok = kxframe::Parse(frame, length, h);
    std::lock_guard<std::mutex> lock(log->mutex);
    if (ok) log->frames.push_back(h);
    else log->frames.push_back(kxframe::Header{});  // kind 0 marks a bad frame
    log->cv.notify_all();
    return answer;
  }
  static void Status(int32_t status, void* user) {
    auto* log = static_cast<StreamLog*>(user);
    ++log->calls;
    std::lock_guard<std::mutex> lock(log->mutex);
    log->statuses.push_back(status);
    log->framesAtStatus.push_back(log->frames.size());
    log->cv.notify_all();
  }

  PreviewParam Param(uint32_t channel, uint8_t streamType, bool autoConnect = true) {
    PreviewParam p{};
    p.Channel = channel;
    p.StreamType = streamType;
    p.AutoConnect = autoConnect ? 1 : 0;
    p.DataCallback = &StreamLog::Data;
    p.User = this;
    p.StatusCallback = &StreamLog::Status;
    return p;
  }

  bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), done);
  }
  size_t VideoCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return VideoCountLocked();
  }
  bool WaitVideo(size_t n, int ms = 10000) {
    return WaitFor([&] { return VideoCountLocked() >= n; }, ms);
  }
  // The video frames so far; the caller holds `mutex` (WaitFor's predicates do).
  size_t VideoCountLocked() const {
    size_t n = 0;
    for (const auto& f : frames) n += f.kind == kxframe::kVideo;
    return n;
  }
  std::vector<kxframe::Header> Video() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<kxframe::Header> v;
    for (const auto& f : frames)
      if (f.kind == kxframe::kVideo) v.push_back(f);
    return v;
  }
  std::vector<int> Statuses() {
    std::lock_guard<std::mutex> lock(mutex);
    return statuses;
  }
};

}  // namespace kxnettest
