/*
 * Plays a scripted test or upgrade as timed jobs on the task's own strand. RunTest and RunUpgrade
 * copy the script data into the jobs, so the caller's script may go once they return, and a job
 * passes the hold before it calls back. An ordinary test takes itself out of the task table in its
 * last job, so it must be in the table before RunTest. Stop cancels the hold, wakes a start call
 * waiting for an early answer, and then stops the strand.
 */
#include "kxnet/RemoteTask.h"

#include <vector>
#include "kxnet/Tasks.h"

namespace kxnet {
namespace {
// An ordinary test after its last answer, on its own thread, leaves the table.
std::shared_ptr<RemoteTask> Finished(KxHandle handle) {
  return RemoteTasks().TakeIf(handle, [](const RemoteTask& task) { return task.GetKind() == RemoteTask::kTest; });
}
}  // namespace

RemoteTask::RemoteTask(KxHandle handle, KxHandle login, Kind kind, const char* holdCall)
    : m_handle(handle), m_login(login), m_kind(kind), m_hold(holdCall), m_strand(Strand::Create()) {}

// The jobs capture a bare `this`, so the strand must be stopped before the members go. After an
// explicit stop this is a second call, which Stop has to tolerate.
RemoteTask::~RemoteTask() { Stop(); }

void RemoteTask::MarkFirst() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_firstDone = true;
  m_cv.notify_all();
}

void RemoteTask::RunTest(const RemoteTestScript& script, KxNetRemoteTestCallback callback, void* user) {
  const bool oneShot = m_kind == kTest;
  if (script.never || !callback) {
    // With no callback there is nothing to report, but an ordinary test must still leave the
    // table.
    if (oneShot && !script.never) m_strand->Post([this] { Finished(m_handle); });
    return;
  }
  const uint16_t testId = static_cast<uint16_t>(script.testId);
  for (int i = 0; i < script.times; ++i) {
    const bool last = i + 1 == script.times;
    m_strand->PostAfter(script.delayMs + i * script.everyMs, [this, script, callback, user, testId, last, oneShot] {
      if (m_hold.Pass()) {
        const void* data = script.nullAnswer ? nullptr : script.answer.data();
        callback(testId, data, static_cast<int>(script.answer.size()), user);
      }
      // Marked even when the hold dropped the answer, so that an early start does not keep waiting
      // for it.
      MarkFirst();
      // The task may be freed here: nothing of it is touched after.
      if (last && oneShot) auto done = Finished(m_handle);
    });
  }
  if (!script.early) return;
  std::unique_lock<std::mutex> lock(m_mutex);
  // A stop can drop the first answer, so it ends the wait too. The caller must own a reference
  // meanwhile, as the last job may take the task out of the table.
  m_cv.wait(lock, [this] { return m_firstDone || m_stopped.load(); });
}

void RemoteTask::RunUpgrade(const UpgradeScript& script, bool readable, bool channelUpgrade,
                            KxNetUpgradeCallback callback, void* user) {
  if (!callback) return;
  std::vector<UpgradeStep> steps = script.steps;
  if (!readable) steps = {UpgradeStep{script.failCode}};
  int due = 0;
  for (const UpgradeStep& step : steps) {
    m_strand->PostAfter(due, [this, step, channelUpgrade, callback, user] {
      if (!m_hold.Pass()) return;
      // A step scripted as a plain word is a value with part 0.
      const uint32_t value = static_cast<uint32_t>(step.progress ? step.value : step.info);
      const int8_t part = step.progress ? step.part : 0;
      intptr_t info = static_cast<intptr_t>(step.info);
      // For value 50 and part 3 the word is 3 * 65536 + 50 = 196658.
      if (step.progress) info = static_cast<int32_t>(static_cast<uint32_t>(part) << 16 | value);
      // Lives on this job's stack, so the pointer handed to the callback is good only until the
      // callback returns.
      uint8_t record[KXNET_UPGRADE_PROGRESS_SIZE] = {};
      if (step.code == 402 && channelUpgrade) {
        for (int b = 0; b < 4; ++b) record[4 + b] = static_cast<uint8_t>(value >> (8 * b));
        record[8] = static_cast<uint8_t>(part);
        info = reinterpret_cast<intptr_t>(record);
      }
      callback(step.code, info, user);
    });
    due += script.everyMs;
  }
}

void RemoteTask::Stop() {
  m_stopped = true;
  m_hold.Cancel();
  {
    // Notifying under the lock keeps a waiter from missing the stop between its check and its
    // sleep. The lock is released before the strand stops, because a running job may need it in
    // MarkFirst.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cv.notify_all();
  }
  m_strand->Stop();
}

}  // namespace kxnet
