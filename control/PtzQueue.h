// The PTZ commands of one control, waiting for its worker. The page's call
// only queues; the worker hands one record at a time, in order, to the
// network library, so a slow camera never blocks the page, and a burst of
// commands is bounded by dropping a long backlog.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "control/PtzInfo.h"

class CKxVideoCtrl;

class CPtzQueue {
 public:
  // More than this many waiting records are dropped when the next arrives.
  static constexpr std::size_t kMaxBacklog = 20;

  CPtzQueue() = default;
  ~CPtzQueue() = default;
  CPtzQueue(const CPtzQueue&) = delete;
  CPtzQueue& operator=(const CPtzQueue&) = delete;

  // Producer (user-interface thread): appends a copy; a backlog of more than
  // 20 records is emptied first. Wakes the worker when it sleeps.
  void Push(const PtzInfo& record);
  // Worker: the next record, sleeping while there is none. False when it
  // woke without a record (a stop, or a wake that found the list empty).
  bool Take(PtzInfo& out);
  // Teardown: the worker returns after the record it holds.
  void RequestStop();
  bool StopRequested() const { return m_nStop.load() != 0; }
  std::size_t Pending() const;

 private:
  // Auto-reset: one Wait consumes one Set; a Set before the Wait is kept.
  class WakeEvent {
   public:
    void Set();
    void Wait();

   private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSignalled = false;
  };

  WakeEvent m_hEvent;
  std::atomic<int> m_nStop{0};
  int m_nWaiting = 0;  // under m_cs: the worker sleeps on the event
  std::deque<PtzInfo> m_list;
  mutable std::mutex m_cs;  // guards m_list and m_nWaiting
};

// The worker thread's routine: runs the control's queue until it stops.
void PtzThreadProc(CKxVideoCtrl* control);
void PtzWorkerLoop(CPtzQueue* queue, CKxVideoCtrl* control);
