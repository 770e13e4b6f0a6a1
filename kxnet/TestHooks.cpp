/*
 * Keeps the state by which tests steer and watch the library: queued results, held calls, a call
 * log and captured writes, all under one mutex. A reply passes through ReplyHold::Pass into Gate,
 * where it sleeps while its call is held, until the hold is lifted or the reply is cancelled. The
 * counter of holds and the two settings are atomic, so they can be read without the mutex.
 */
#include "kxnet/TestHooks.h"

#include "kxnet/ReplyHold.h"

namespace kxnet {
namespace {
const size_t kMaxCalls = 10000;
const size_t kMaxWrites = 1000;
}  // namespace

TestHooks& TestHooks::Get() {
  static TestHooks* hooks = new TestHooks();  // lives to the end of the process
  return *hooks;
}

void TestHooks::Inject(const std::string& call, Injection injection) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_injections[call].push_back(injection);
}

// Uses up the oldest injection. A drained queue stays in the map, hence the check for an empty
// one.
bool TestHooks::TakeInjection(const std::string& call, Injection& out) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_injections.find(call);
  if (it == m_injections.end() || it->second.empty()) return false;
  out = it->second.front();
  it->second.pop_front();
  return true;
}

void TestHooks::SetHold(const std::string& call, bool hold) {
  std::lock_guard<std::mutex> lock(m_mutex);
  bool& slot = m_holds[call];
  // Only a real change moves the counter, so it equals the number of calls held, and Gate can
  // trust zero to mean none.
  if (slot != hold) m_holdCount += hold ? 1 : -1;
  slot = hold;
  m_gateCv.notify_all();
}

// Without any hold this returns without locking. Otherwise `cancelled` runs with the mutex held,
// so it must not call back into TestHooks. A cancelled reply gets false even if its hold was
// lifted too.
bool TestHooks::Gate(const std::string& call, const std::function<bool()>& cancelled) {
  if (m_holdCount.load() == 0) return !cancelled();
  std::unique_lock<std::mutex> lock(m_mutex);
  ++m_waiting[call];
  m_gateCv.notify_all();
  m_gateCv.wait(lock, [&] { return !m_holds[call] || cancelled(); });
  --m_waiting[call];
  return !cancelled();
}

void TestHooks::WakeGates() {
  // Taking the mutex keeps the wake-up from slipping in between a gate's check of its condition
  // and its sleep.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_gateCv.notify_all();
}

int TestHooks::HeldCount(const std::string& call) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_waiting.find(call);
  return it == m_waiting.end() ? 0 : it->second;
}

void TestHooks::Log(KxNetTestCall call) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Counted before the move empties the name. Counts outlast the capped log: after 10001 calls it
  // holds 10000, while the counts still add up to 10001.
  ++m_callCounts[call.name];
  m_calls.push_back(std::move(call));
  if (m_calls.size() > kMaxCalls) m_calls.pop_front();
}

std::vector<KxNetTestCall> TestHooks::Calls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return {m_calls.begin(), m_calls.end()};
}

int TestHooks::CallCount(const std::string& call) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_callCounts.find(call);
  return it == m_callCounts.end() ? 0 : it->second;
}

void TestHooks::Capture(KxNetTestWrite write) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_writes.push_back(std::move(write));
  if (m_writes.size() > kMaxWrites) m_writes.pop_front();
}

std::vector<KxNetTestWrite> TestHooks::Writes() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return {m_writes.begin(), m_writes.end()};
}

// m_waiting is left alone: gates woken here still subtract themselves, and a cleared count would
// end at -1.
void TestHooks::Reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_injections.clear();
  m_holds.clear();
  m_holdCount = 0;
  m_calls.clear();
  m_callCounts.clear();
  m_writes.clear();
  reconnectMs = 1000;
  earlyReplies = false;
  m_gateCv.notify_all();
}

}  // namespace kxnet

namespace kxnet {

bool ReplyHold::Pass() {
  return TestHooks::Get().Gate(m_call, [this] { return m_cancelled.load(); });
}

void ReplyHold::Cancel() {
  // The flag must be set before the wake-up, or a gate would look, find nothing changed and sleep
  // on.
  m_cancelled = true;
  TestHooks::Get().WakeGates();
}

bool EarlyReplies() { return TestHooks::Get().earlyReplies.load(); }
int ReconnectDelayMs() { return TestHooks::Get().reconnectMs.load(); }

}  // namespace kxnet
