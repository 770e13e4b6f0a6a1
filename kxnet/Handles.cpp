/*
 * Maps handles to shared connections and alarm subscriptions, with one mutex over both maps and
 * the counter. Reserve picks a number, Put files the object under it, Find hands out a shared
 * reference, and Take removes the entry for the caller to stop. CallScope builds on FindConnection
 * to hold a login for the length of one call.
 */
#include "kxnet/Handles.h"

namespace kxnet {

Handles& Handles::Get() {
  static Handles* handles = new Handles();  // lives to the end of the process
  return *handles;
}

// Nothing is stored yet: until Put, only the advancing counter keeps the number from being given
// out again.
KxHandle Handles::Reserve() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (;;) {
    KxHandle h = m_next;
    // Wraps to 1, not 0, because 0 means no handle; after a wrap, numbers still in either map are
    // skipped.
    m_next = m_next >= 0x7FFFFFFF ? 1 : m_next + 1;
    if (!m_connections.count(h) && !m_subscriptions.count(h)) return h;
  }
}

void Handles::Put(KxHandle handle, std::shared_ptr<Connection> connection) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_connections[handle] = std::move(connection);
}

void Handles::Put(KxHandle handle, std::shared_ptr<AlarmSubscription> subscription) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_subscriptions[handle] = std::move(subscription);
}

std::shared_ptr<Connection> Handles::FindConnection(KxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_connections.find(handle);
  return it == m_connections.end() ? nullptr : it->second;
}

std::shared_ptr<AlarmSubscription> Handles::FindSubscription(KxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_subscriptions.find(handle);
  return it == m_subscriptions.end() ? nullptr : it->second;
}

std::shared_ptr<Connection> Handles::TakeConnection(KxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_connections.find(handle);
  if (it == m_connections.end()) return nullptr;
  // The table's reference moves to the caller, so of two racing calls only one gets the object and
  // the other gets null.
  auto found = std::move(it->second);
  m_connections.erase(it);
  return found;
}

std::shared_ptr<AlarmSubscription> Handles::TakeSubscription(KxHandle handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_subscriptions.find(handle);
  if (it == m_subscriptions.end()) return nullptr;
  auto found = std::move(it->second);
  m_subscriptions.erase(it);
  return found;
}

void Handles::StopAll() {
  std::map<KxHandle, std::shared_ptr<Connection>> connections;
  std::map<KxHandle, std::shared_ptr<AlarmSubscription>> subscriptions;
  {
    // The maps are emptied under the lock but stopped after it is released, so a Stop that waits
    // on a thread using this table cannot deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    connections.swap(m_connections);
    subscriptions.swap(m_subscriptions);
  }
  for (auto& entry : subscriptions) {
    entry.second->Stop();
    if (auto connection = entry.second->GetConnection()) connection->Detach(entry.second.get());
  }
  for (auto& entry : connections) entry.second->Stop();
}

KxHandle Handles::NewestLoginTo(const std::string& address, uint32_t port) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Reserve counts upwards, so the search starts at the highest handle. Addresses are compared as
  // text: a host name does not match its numeric form.
  for (auto it = m_connections.rbegin(); it != m_connections.rend(); ++it) {
    const Connection& c = *it->second;
    if (!c.IsSavePassword() && c.Request().address == address && c.Request().port == port) return it->first;
  }
  return 0;
}

int Handles::Count() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_connections.size() + m_subscriptions.size());
}

}  // namespace kxnet

namespace kxnet {

CallScope::CallScope(KxHandle login) : m_connection(Handles::Get().FindConnection(login)) {
  // Dropping the pointer when BeginCall refuses makes the scope test false and keeps the
  // destructor from calling EndCall without a matching BeginCall.
  if (m_connection && (m_connection->IsSavePassword() || !m_connection->BeginCall())) m_connection = nullptr;
}

CallScope::~CallScope() {
  if (m_connection) m_connection->EndCall();
}

}  // namespace kxnet
