// One alarm subscription handle (reports or alarm parameters) on a login,
// with its own callback thread.
#pragma once
#include <memory>
#include <string>
#include "kxnet/Strand.h"
#include "sdk/KxNet.h"

namespace kxnet {

class Connection;

class AlarmSubscription {
 public:
  enum Kind { kReport, kParam };
  AlarmSubscription(KxHandle handle, Kind kind, const AlarmSubscribeParam& param, std::weak_ptr<Connection> connection);
  ~AlarmSubscription();

  KxHandle Handle() const { return m_handle; }
  Kind GetKind() const { return m_kind; }
  std::shared_ptr<Connection> GetConnection() const { return m_connection.lock(); }

  // Returns when no callback of this subscription runs or will run.
  void Stop();
  void PostReport(const std::string& json, uint8_t reportType, int delayMs);
  void PostParam(const std::string& json, int delayMs);
  void PostLinkState(int state);

 private:
  const KxHandle m_handle;
  const Kind m_kind;
  const AlarmSubscribeParam m_param;
  const std::weak_ptr<Connection> m_connection;
  std::shared_ptr<Strand> m_strand;
};

}  // namespace kxnet
