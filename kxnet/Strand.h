// One thread per handle that runs the handle's callbacks in order, with
// delayed tasks for reconnection and scripted pushes. Stop() returns only when
// no task runs or will run, which is what lets callers free their context
// right after a stop call. Due times are on the process clock, so a test
// clock decides when delayed tasks run.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Clock.h"

namespace kxnet {

class Strand : public std::enable_shared_from_this<Strand> {
 public:
  using Task = std::function<void()>;

  static std::shared_ptr<Strand> Create();
  ~Strand();
  Strand(const Strand&) = delete;
  Strand& operator=(const Strand&) = delete;

  // False once stopped: the task is dropped.
  bool Post(Task task) { return PostAt(::Now(), std::move(task)); }
  bool PostAfter(int milliseconds, Task task);
  bool PostAt(ClockTime due, Task task);

  // Drops every queued task and waits for the running one. From a task of
  // this strand it returns at once: the calling task is the last one.
  void Stop();
  bool Stopped() const;
  bool OnStrandThread() const;

  // For tests that step a test clock: true when every strand's thread waits
  // (or has ended) and none has a task due by the process clock, so that
  // whatever the last step let run has run.
  static bool AllIdle();

 private:
  Strand() = default;
  void Run();
  bool IdleLocked() const;

  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::multimap<std::pair<ClockTime, uint64_t>, Task> m_tasks;
  uint64_t m_seq = 0;
  bool m_stopping = false;
  bool m_blocked = false;  // the thread waits, or has ended
  std::thread m_thread;
  std::thread::id m_threadId;
};

}  // namespace kxnet
