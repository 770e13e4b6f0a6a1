// Asynchronous JSON parameter queries: each runs on a login, has its own
// callback thread and answers once, later (or never, as a device may). Open
// queries are in AsyncQueries() (kxnet/Tasks.h).
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include "kxnet/ReplyHold.h"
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
             std::weak_ptr<Connection> connection, AsyncQueryReply reply);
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
  const KxHandle m_handle;
  const KxHandle m_login;
  const Deliver m_deliver;
  ReplyHold m_hold;   // of the call that started it; a stop drops the answer
  const bool m_once;  // answers once, then leaves the table
  const AsyncQueryReply m_reply;
  const std::string m_text;  // our copy: the caller frees its own at once
  const std::weak_ptr<Connection> m_connection;
  std::shared_ptr<Strand> m_strand;
};

// How the devices answer the queries started from now on.
void SetAsyncQueryReply(AsyncQueryReply reply);
AsyncQueryReply CurrentAsyncQueryReply();

}  // namespace kxnet
