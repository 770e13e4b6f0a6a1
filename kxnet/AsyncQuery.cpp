#include "kxnet/AsyncQuery.h"

#include <vector>
#include "kxnet/Connection.h"
#include "kxnet/TestHooks.h"

namespace kxnet {
namespace {
const char* const kStartCall = "KxNetAsyncStartQueryParamJson";
}  // namespace

AsyncQuery::AsyncQuery(KxHandle handle, KxHandle login, const ParamJsonRequest& request, std::string text,
                       std::weak_ptr<Connection> connection)
    : m_handle(handle),
      m_login(login),
      m_deliver(request.Callback ? Deliver([callback = request.Callback, user = request.User](
                                               const char* answer, int flag) { callback(answer, flag, user); })
                                 : Deliver()),
      m_gate(kStartCall),
      m_once(false),
      m_text(std::move(text)),
      m_connection(std::move(connection)),
      m_strand(Strand::Create()) {}

AsyncQuery::AsyncQuery(KxHandle handle, KxHandle login, Deliver deliver, std::string text,
                       std::weak_ptr<Connection> connection, std::string gate, AsyncQueryReply reply)
    : m_handle(handle),
      m_login(login),
      m_deliver(std::move(deliver)),
      m_gate(std::move(gate)),
      m_once(true),
      m_ownReply(std::move(reply)),
      m_text(std::move(text)),
      m_connection(std::move(connection)),
      m_strand(Strand::Create()) {}

AsyncQuery::~AsyncQuery() { Stop(); }

void AsyncQuery::Start() {
  AsyncQueryReply reply = m_once ? m_ownReply : AsyncQueries::Get().Reply();
  if (reply.delayMs < 0 || !m_deliver) return;  // a device that never answers
  // The strand runs the answer; the query outlives it (Stop waits for it).
  m_strand->PostAfter(reply.delayMs, [this, reply] {
    // A test may hold the answer; a stop cuts the wait short and drops it.
    if (!TestHooks::Get().Gate(m_gate, [this] { return m_stopped.load(); })) return;
    auto connection = m_connection.lock();
    if (!connection || !connection->LoggedIn()) {
      m_deliver("", 0);  // the link went down before the device answered
    } else {
      const std::string& text = reply.echo ? m_text : reply.text;
      m_deliver(text.c_str(), reply.flag);
    }
    // Last: when the table held the only reference, this ends the call.
    if (m_once) AsyncQueries::Get().Take(m_login, m_handle);
  });
}

void AsyncQuery::Stop() {
  m_stopped = true;
  TestHooks::Get().WakeGates();
  m_strand->Stop();
}

AsyncQueries& AsyncQueries::Get() {
  static AsyncQueries* queries = new AsyncQueries();  // lives to the end of the process
  return *queries;
}

void AsyncQueries::Put(std::shared_ptr<AsyncQuery> query) {
  std::lock_guard<std::mutex> lock(m_mutex);
  KxHandle handle = query->Handle();
  m_queries[handle] = std::move(query);
}

std::shared_ptr<AsyncQuery> AsyncQueries::Take(KxHandle login, KxHandle query) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_queries.find(query);
  if (it == m_queries.end() || it->second->Login() != login) return nullptr;
  auto found = std::move(it->second);
  m_queries.erase(it);
  return found;
}

void AsyncQueries::StopForLogin(KxHandle login) {
  std::vector<std::shared_ptr<AsyncQuery>> ending;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_queries.begin(); it != m_queries.end();) {
      if (it->second->Login() == login) {
        ending.push_back(std::move(it->second));
        it = m_queries.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& query : ending) query->Stop();  // outside the lock: a stop waits for callbacks
}

void AsyncQueries::StopAll() {
  std::map<KxHandle, std::shared_ptr<AsyncQuery>> ending;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ending.swap(m_queries);
  }
  for (auto& entry : ending) entry.second->Stop();
}

int AsyncQueries::Count() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_queries.size());
}

void AsyncQueries::SetReply(AsyncQueryReply reply) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_reply = std::move(reply);
}

AsyncQueryReply AsyncQueries::Reply() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_reply;
}

}  // namespace kxnet
