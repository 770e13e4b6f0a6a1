// The library's side of the test API: injected results, holds, the call log
// and captured writes. The test API drives it; only the public entry points
// (EntryPoints.cpp) and the reply holds (ReplyHold.h) consult it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "sdk/KxNetTest.h"

namespace kxnet {

class TestHooks {
 public:
  static TestHooks& Get();

  struct Injection {
    int result = 0;
    int records = -1;  // >= 0: deliver this many records, then answer
  };
  void Inject(const std::string& call, Injection injection);
  bool TakeInjection(const std::string& call, Injection& out);

  void SetHold(const std::string& call, bool hold);
  // Waits while `call` is held. False when `cancelled` turned true first.
  bool Gate(const std::string& call, const std::function<bool()>& cancelled);
  // Makes waiting gates look at their cancel conditions again.
  void WakeGates();
  int HeldCount(const std::string& call);

  void Log(KxNetTestCall call);
  std::vector<KxNetTestCall> Calls();
  int CallCount(const std::string& call);
  void Capture(KxNetTestWrite write);
  std::vector<KxNetTestWrite> Writes();

  void Reset();

  std::atomic<int> reconnectMs{1000};
  std::atomic<bool> earlyReplies{false};

 private:
  TestHooks() = default;

  std::mutex m_mutex;
  std::condition_variable m_gateCv;
  std::map<std::string, std::deque<Injection>> m_injections;
  std::map<std::string, bool> m_holds;
  std::map<std::string, int> m_waiting;
  std::atomic<int> m_holdCount{0};
  std::deque<KxNetTestCall> m_calls;
  std::map<std::string, int> m_callCounts;
  std::deque<KxNetTestWrite> m_writes;
};

}  // namespace kxnet
