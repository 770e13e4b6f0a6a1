/*
 * Passes alarm reports, parameters and link states to the user's callbacks through the
 * subscription's own strand. Each post copies the callback, the user pointer and its data into the
 * task, so a task needs nothing from this object. Stopping the strand ends delivery, and the
 * destructor does that too.
 */
#include "kxnet/AlarmSubscription.h"

namespace kxnet {

AlarmSubscription::AlarmSubscription(KxHandle handle, Kind kind, const AlarmSubscribeParam& param,
                                     std::weak_ptr<Connection> connection)
    : m_handle(handle), m_kind(kind), m_param(param), m_connection(std::move(connection)), m_strand(Strand::Create()) {}

AlarmSubscription::~AlarmSubscription() { m_strand->Stop(); }

void AlarmSubscription::Stop() { m_strand->Stop(); }

void AlarmSubscription::PostReport(const std::string& json, uint8_t reportType, int delayMs) {
  if (m_kind != kReport || !m_param.DataCallback.Report) return;
  auto callback = m_param.DataCallback.Report;
  void* user = m_param.User;
  m_strand->PostAfter(delayMs, [callback, user, json, reportType] {
    // The captured value is const inside this lambda, so the callback gets a pointer to a local
    // copy, good only during the call.
    uint8_t type = reportType;
    callback(json.c_str(), static_cast<int>(json.size()), &type, user);
  });
}

void AlarmSubscription::PostParam(const std::string& json, int delayMs) {
  if (m_kind != kParam || !m_param.DataCallback.Param) return;
  auto callback = m_param.DataCallback.Param;
  void* user = m_param.User;
  m_strand->PostAfter(delayMs, [callback, user, json] { callback(json.c_str(), static_cast<int>(json.size()), user); });
}

void AlarmSubscription::PostLinkState(int state) {
  if (!m_param.LinkCallback) return;
  auto callback = m_param.LinkCallback;
  void* user = m_param.User;
  m_strand->Post([callback, user, state] { callback(state, user); });
}

}  // namespace kxnet
