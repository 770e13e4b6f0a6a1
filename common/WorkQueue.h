// A queue of work items served in order by one worker thread of its own.
//
// Producers (any thread) only append and never wait for the work. When more
// than `bound` items are waiting as the next one arrives, the waiting ones are
// dropped first: a page that floods a slow device loses the backlog, and the
// newest request wins. Stop() ends the worker after the item it is serving,
// if any; items still waiting are dropped unserved.
//
// Threads: the handler runs on the worker only, one item at a time. The
// owner must call Stop() before it destroys anything the handler uses (a
// member queue is destroyed after the owner's destructor body has run).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

template <typename T>
class WorkQueue {
 public:
  using Handler = std::function<void(T&)>;

  // Starts the worker. When the system cannot start a thread the queue has
  // no worker: Running() is false and Push refuses.
  WorkQueue(std::size_t bound, Handler handler) : m_bound(bound), m_handler(std::move(handler)) {
    try {
      m_worker = std::jthread([this](std::stop_token stop) { Loop(stop); });
    } catch (const std::system_error&) {}
  }
  ~WorkQueue() { Stop(); }
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Appends `item`; false when the queue has stopped or has no worker.
  bool Push(T item) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopped || !m_worker.joinable()) return false;
      if (m_items.size() > m_bound) m_items.clear();
      m_items.push_back(std::move(item));
    }
    m_wake.notify_one();
    return true;
  }

  // Ends the worker after its current item and waits for it. Idempotent.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopped = true;
    }
    if (m_worker.joinable()) {
      m_worker.request_stop();
      m_worker.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.clear();
  }

  bool Running() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_stopped && m_worker.joinable();
  }
  std::size_t Pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items.size();
  }
  // Items the worker has finished, whatever their outcome.
  std::size_t Served() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_served;
  }

 private:
  void Loop(std::stop_token stop) {
    for (;;) {
      T item;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, stop, [this] { return !m_items.empty() || m_stopped; });
        if (m_stopped || stop.stop_requested()) return;
        item = std::move(m_items.front());
        m_items.pop_front();
      }
      m_handler(item);
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_served;
    }
  }

  const std::size_t m_bound;
  Handler m_handler;
  mutable std::mutex m_mutex;  // guards everything below but the thread
  std::condition_variable_any m_wake;
  std::deque<T> m_items;
  std::size_t m_served = 0;
  bool m_stopped = false;
  std::jthread m_worker;  // last: started after, and joined before, the rest
};
