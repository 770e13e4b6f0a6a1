#include "control/PtzQueue.h"

#include <exception>

#include "session/EventTarget.h"

namespace {

void PostResult(CEventTarget* target, const PtzInfo& record, int result) {
  Json::Value event(Json::objectValue);
  event["MainType"] = 14;
  if (result == 1 && PtzInfoType(record) == 52) {
    event["SubType"] = 0;
    event["Data"]["PresetNum"] = PtzInfoPresetNum(record);
  } else {
    event["SubType"] = 1;
    event["Data"]["ret"] = result;
  }
  PostJsonToControl(target, event);
}

void Serve(CEventTarget* target, PtzInfo& record) {
  // A session that was not connected when the command came gave handle 0:
  // nothing to send, nothing to report.
  KxHandle login = PtzInfoLogin(record);
  if (login == 0) return;
  int result = KxNetPTZControl(login, PtzInfoType(record), record.data());
  try {
    PostResult(target, record, result);
  } catch (const std::exception&) {
    // Out of memory for one event: the page misses it, the worker goes on.
  }
}

}  // namespace

CPtzQueue::CPtzQueue(CEventTarget* target)
    : m_queue(kMaxBacklog, [target](PtzInfo& record) { Serve(target, record); }) {}
