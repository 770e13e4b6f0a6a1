#include "kxnet/Strand.h"

namespace kxnet {

std::shared_ptr<Strand> Strand::Create() {
  std::shared_ptr<Strand> strand(new Strand());
  // The thread keeps the strand alive, so a stop from its own task can let
  // the owner drop the strand while that task is still unwinding.
  std::lock_guard<std::mutex> lock(strand->m_mutex);
  strand->m_thread = std::thread([self = strand] { self->Run(); });
  strand->m_threadId = strand->m_thread.get_id();
  return strand;
}

Strand::~Strand() {
  if (m_thread.joinable()) m_thread.detach();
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
      m_cv.wait(lock);
      continue;
    }
    auto first = m_tasks.begin();
    const ClockTime due = first->first.first;  // a copy: Stop() may clear the map
    if (due > ::Now()) {
      WaitUntil(m_cv, lock, due);
      continue;
    }
    Task task = std::move(first->second);
    m_tasks.erase(first);
    lock.unlock();
    task();
    task = nullptr;  // captured state goes before the next stop check
    lock.lock();
  }
  lock.unlock();
  // A stop from a task of this strand leaves the thread to end by itself.
  std::lock_guard<std::mutex> relock(m_mutex);
  if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) m_thread.detach();
}

}  // namespace kxnet
