#include "kxnet/Strand.h"

#include <set>

namespace kxnet {
namespace {
// The live strands, for AllIdle(). Taken before a strand's own mutex.
std::mutex g_strandsMutex;
std::set<const Strand*>& Strands() {
  static auto* strands = new std::set<const Strand*>();  // lives to the end of the process
  return *strands;
}
// A test clock moves on only while every strand waits.
const bool g_strandsProbed = (AddIdleProbe(&Strand::AllIdle), true);
}  // namespace

std::shared_ptr<Strand> Strand::Create() {
  std::shared_ptr<Strand> strand(new Strand());
  {
    std::lock_guard<std::mutex> lock(g_strandsMutex);
    Strands().insert(strand.get());
  }
  // The thread keeps the strand alive, so a stop from its own task can let
  // the owner drop the strand while that task is still unwinding.
  std::lock_guard<std::mutex> lock(strand->m_mutex);
  strand->m_thread = std::thread([self = strand] { self->Run(); });
  strand->m_threadId = strand->m_thread.get_id();
  return strand;
}

Strand::~Strand() {
  {
    std::lock_guard<std::mutex> lock(g_strandsMutex);
    Strands().erase(this);
  }
  if (m_thread.joinable()) m_thread.detach();
}

bool Strand::IdleLocked() const {
  return m_blocked && (m_stopping || m_tasks.empty() || m_tasks.begin()->first.first > ::Now());
}

bool Strand::AllIdle() {
  std::lock_guard<std::mutex> lock(g_strandsMutex);
  for (const Strand* strand : Strands()) {
    // A strand whose mutex is taken is busy; waiting for it could deadlock
    // with a strand that dies while another one's mutex is held.
    std::unique_lock<std::mutex> own(strand->m_mutex, std::try_to_lock);
    if (!own.owns_lock() || !strand->IdleLocked()) return false;
  }
  return true;
}

bool Strand::PostAfter(int milliseconds, Task task) {
  return PostAt(::Now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds), std::move(task));
}

bool Strand::PostAt(ClockTime due, Task task) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stopping) return false;
  m_tasks.emplace(std::make_pair(due, m_seq++), std::move(task));
  m_cv.notify_all();
  return true;
}

void Strand::Stop() {
  std::thread thread;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_tasks.clear();
    m_cv.notify_all();
    if (std::this_thread::get_id() == m_threadId) return;
    thread = std::move(m_thread);
  }
  if (thread.joinable()) thread.join();
}

bool Strand::Stopped() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stopping;
}

bool Strand::OnStrandThread() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::this_thread::get_id() == m_threadId;
}

void Strand::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stopping) {
    if (m_tasks.empty()) {
      m_blocked = true;
      m_cv.wait(lock);
      m_blocked = false;
      continue;
    }
    auto first = m_tasks.begin();
    const ClockTime due = first->first.first;  // a copy: Stop() may clear the map
    if (due > ::Now()) {
      m_blocked = true;
      WaitUntil(m_cv, lock, due, [&] { return m_stopping || m_tasks.empty() || m_tasks.begin()->first.first < due; });
      m_blocked = false;
      continue;
    }
    Task task = std::move(first->second);
    m_tasks.erase(first);
    lock.unlock();
    task();
    task = nullptr;  // captured state goes before the next stop check
    lock.lock();
  }
  m_blocked = true;  // ended: waits for nothing any more
  lock.unlock();
  // A stop from a task of this strand leaves the thread to end by itself.
  std::lock_guard<std::mutex> relock(m_mutex);
  if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) m_thread.detach();
}

}  // namespace kxnet
