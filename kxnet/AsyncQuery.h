// Asynchronous JSON parameter queries: each runs on a login, has its own
// callback thread and answers once, later (or never, as a device may). The
// table of open queries is apart from Handles because a query is neither a
// connection nor a subscription; its handles come from the same pool.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include "kxnet/Strand.h"
#include "sdk/KxNet.h"

namespace kxnet {

class Connection;

// How the simulated devices answer (the test API sets it).
struct AsyncQueryReply {
  bool echo = true;  // answer with the request's own text
  std::string text;
  int flag = 1;
  int delayMs = 0;  // negative: never
};

class AsyncQuery {
 public:
  AsyncQuery(KxHandle handle, KxHandle login, const ParamJsonRequest& request, std::string text,
             std::weak_ptr<Connection> connection);
  // How another kind of asynchronous call answers: the text and the flag.
  using Deliver = std::function<void(const char* text, int flag)>;
  // Such a call: it answers through `deliver` as `reply` says, holds at the
  // hold of `gate`, and leaves the table once it has answered.
  AsyncQuery(KxHandle handle, KxHandle login, Deliver deliver, std::string text, std::weak_ptr<Connection> connection,
             std::string gate, AsyncQueryReply reply);
  ~AsyncQuery();

  KxHandle Handle() const { return m_handle; }
  KxHandle Login() const { return m_login; }
  // Schedules the one answer as the test settings say.
  void Start();
  // Returns when no callback of this query runs or will run.
  void Stop();

 private:
  void Answer();

  const KxHandle m_handle;
  const KxHandle m_login;
  const Deliver m_deliver;
  const std::string m_gate;  // the call whose hold holds the answer
  const bool m_once;         // answers once, then leaves the table
  const AsyncQueryReply m_ownReply;
  const std::string m_text;  // our copy: the caller frees its own at once
  const std::weak_ptr<Connection> m_connection;
  std::atomic<bool> m_stopped{false};
  std::shared_ptr<Strand> m_strand;
};

class AsyncQueries {
 public:
  static AsyncQueries& Get();

  void Put(std::shared_ptr<AsyncQuery> query);
  // Removes the query when it was started on `login`; the caller stops it.
  std::shared_ptr<AsyncQuery> Take(KxHandle login, KxHandle query);
  // Stops the queries of a login that ended.
  void StopForLogin(KxHandle login);
  void StopAll();
  int Count();

  void SetReply(AsyncQueryReply reply);
  AsyncQueryReply Reply();

 private:
  AsyncQueries() = default;
  std::mutex m_mutex;
  std::map<KxHandle, std::shared_ptr<AsyncQuery>> m_queries;
  AsyncQueryReply m_reply;
};

}  // namespace kxnet
