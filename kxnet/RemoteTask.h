// Remote tests and firmware upgrades running on a login. Each has its own
// callback thread; a stop (of the task, its login or the library) returns
// only when no callback of it runs or will run. Ordinary tests leave the
// table after their last answer; long tests and upgrades stay until stopped.
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include "kxnet/RemoteScript.h"
#include "kxnet/ReplyHold.h"
#include "kxnet/Strand.h"
#include "sdk/KxNet.h"

namespace kxnet {

class RemoteTask {
 public:
  enum Kind { kTest, kLongTest, kUpgrade };
  // `holdCall`: the start call whose hold holds this task's callbacks.
  RemoteTask(KxHandle handle, KxHandle login, Kind kind, const char* holdCall);
  ~RemoteTask();
  RemoteTask(const RemoteTask&) = delete;
  RemoteTask& operator=(const RemoteTask&) = delete;

  KxHandle Handle() const { return m_handle; }
  KxHandle Login() const { return m_login; }
  Kind GetKind() const { return m_kind; }

  // Schedules the test's answers; with an early script, returns after the
  // first one ran (or the task stopped).
  void RunTest(const RemoteTestScript& script, KxNetRemoteTestCallback callback, void* user);
  // Schedules the progress codes; `readable`: the firmware file could be read.
  // Code 402 of a channel upgrade passes a progress record, every other code
  // (402 of the device itself included) its value as the word.
  void RunUpgrade(const UpgradeScript& script, bool readable, bool channelUpgrade, KxNetUpgradeCallback callback,
                  void* user);
  void Stop();

 private:
  void MarkFirst();

  const KxHandle m_handle;
  const KxHandle m_login;
  const Kind m_kind;
  ReplyHold m_hold;  // of the start call; a stop drops what waits
  std::atomic<bool> m_stopped{false};
  std::shared_ptr<Strand> m_strand;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_firstDone = false;
};

// The test reset forgets what tests and upgrades sent.
void ForgetRemoteSent();

}  // namespace kxnet
