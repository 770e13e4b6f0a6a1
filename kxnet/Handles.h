// The table of open handles. Handles are unique across kinds, never 0, and
// not reused while the table holds them.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include "kxnet/AlarmSubscription.h"
#include "kxnet/Connection.h"

namespace kxnet {

class Handles {
 public:
  static Handles& Get();

  KxHandle Reserve();
  void Put(KxHandle handle, std::shared_ptr<Connection> connection);
  void Put(KxHandle handle, std::shared_ptr<AlarmSubscription> subscription);
  std::shared_ptr<Connection> FindConnection(KxHandle handle);
  std::shared_ptr<AlarmSubscription> FindSubscription(KxHandle handle);
  // The newest open login to the device at `address`:`port` (0: none).
  KxHandle NewestLoginTo(const std::string& address, uint32_t port);
  // Removes the handle from the table; the caller stops it.
  std::shared_ptr<Connection> TakeConnection(KxHandle handle);
  std::shared_ptr<AlarmSubscription> TakeSubscription(KxHandle handle);
  // Stops every open handle: subscriptions first, then connections.
  void StopAll();
  int Count();

 private:
  Handles() = default;
  std::mutex m_mutex;
  KxHandle m_next = 1;
  std::map<KxHandle, std::shared_ptr<Connection>> m_connections;
  std::map<KxHandle, std::shared_ptr<AlarmSubscription>> m_subscriptions;
};

}  // namespace kxnet

namespace kxnet {

// Brackets a synchronous call on a login: finds the connection and keeps
// its Stop() waiting until the call is over.
class CallScope {
 public:
  explicit CallScope(KxHandle login);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  explicit operator bool() const { return m_connection != nullptr; }
  Connection* operator->() const { return m_connection.get(); }
  // The logged-in link, or null.
  std::shared_ptr<DeviceLink> Link() const { return m_connection ? m_connection->Link() : nullptr; }

 private:
  std::shared_ptr<Connection> m_connection;
};

}  // namespace kxnet
