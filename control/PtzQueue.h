// The PTZ commands of one control, waiting for its worker. The page's call
// only queues; the worker hands one record at a time, in order, to the
// network library and posts each result to the control, so a slow camera
// never blocks the page. A burst of commands is bounded by dropping a long
// backlog (common/WorkQueue.h).
#pragma once
#include <cstddef>

#include "common/WorkQueue.h"
#include "control/PtzInfo.h"

class CEventTarget;

class CPtzQueue {
 public:
  // More than this many waiting records are dropped when the next arrives.
  static constexpr std::size_t kMaxBacklog = 20;

  // Starts the worker; results go to `target` as events.
  explicit CPtzQueue(CEventTarget* target);

  // Queues a copy (user-interface thread). False when there is no worker:
  // it could not start, or the queue has stopped.
  bool Push(const PtzInfo& record) { return m_queue.Push(record); }
  // Teardown: the worker returns after the record it holds, waiting records
  // are dropped, and Stop returns when the worker has.
  void Stop() { m_queue.Stop(); }
  bool Running() const { return m_queue.Running(); }
  std::size_t Pending() const { return m_queue.Pending(); }

 private:
  WorkQueue<PtzInfo> m_queue;
};
