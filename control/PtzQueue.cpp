#include "control/PtzQueue.h"

#include <exception>

#include "control/KxVideoCtrl.h"

void CPtzQueue::WakeEvent::Set() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bSignalled = true;
  m_cv.notify_one();
}

void CPtzQueue::WakeEvent::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_cv.wait(lock, [this] { return m_bSignalled; });
  m_bSignalled = false;
}

void CPtzQueue::Push(const PtzInfo& record) {
  std::lock_guard<std::mutex> lock(m_cs);
  if (m_list.size() > kMaxBacklog) m_list.clear();
  m_list.push_back(record);
  // Signalled only when the worker announced its sleep, so no wake is
  // wasted and none is lost: the worker checks the list again after waking.
  if (m_nWaiting == 1) {
    m_nWaiting = 0;
    m_hEvent.Set();
  }
}

bool CPtzQueue::Take(PtzInfo& out) {
  std::unique_lock<std::mutex> lock(m_cs);
  if (m_list.empty()) {
    m_nWaiting = 1;
    lock.unlock();
    m_hEvent.Wait();
    lock.lock();
    if (m_list.empty()) return false;
  }
  out = m_list.front();
  m_list.pop_front();
  return true;
}

void CPtzQueue::RequestStop() {
  m_nStop.exchange(1);
  m_hEvent.Set();
}

std::size_t CPtzQueue::Pending() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_list.size();
}

namespace {

void PostResult(CKxVideoCtrl* control, const PtzInfo& record, int result) {
  Json::Value event(Json::objectValue);
  event["MainType"] = 14;
  if (result == 1 && PtzInfoType(record) == 52) {
    event["SubType"] = 0;
    event["Data"]["PresetNum"] = PtzInfoPresetNum(record);
  } else {
    event["SubType"] = 1;
    event["Data"]["ret"] = result;
  }
  PostJsonToControl(control, event);
}

}  // namespace

void PtzWorkerLoop(CPtzQueue* queue, CKxVideoCtrl* control) {
  while (!queue->StopRequested()) {
    PtzInfo record;
    if (!queue->Take(record)) continue;
    // A session that was not connected when the command came gave handle 0:
    // nothing to send, nothing to report.
    KxHandle login = PtzInfoLogin(record);
    if (login == 0) continue;
    int result = KxNetPTZControl(login, PtzInfoType(record), record.data());
    try {
      PostResult(control, record, result);
    } catch (const std::exception&) {
      // Out of memory for one event: the page misses it, the worker goes on.
    }
  }
}

void PtzThreadProc(CKxVideoCtrl* control) {
  if (control && control->m_pPtzQueue) PtzWorkerLoop(control->m_pPtzQueue, control);
}
