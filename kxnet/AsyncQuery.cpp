#include "kxnet/AsyncQuery.h"

#include <vector>
#include "kxnet/Connection.h"
#include "kxnet/Tasks.h"

namespace kxnet {
namespace {
const char* const kStartCall = "KxNetAsyncStartQueryParamJson";
}  // namespace

AsyncQuery::AsyncQuery(KxHandle handle, KxHandle login, const ParamJsonRequest& request, std::string text,
                       std::weak_ptr<Connection> connection, AsyncQueryReply reply)
    : m_handle(handle),
      m_login(login),
      m_deliver(request.Callback ? Deliver([callback = request.Callback, user = request.User](
                                               const char* answer, int flag) { callback(answer, flag, user); })
                                 : Deliver()),
      m_hold(kStartCall),
      m_once(false),
      m_reply(std::move(reply)),
      m_text(std::move(text)),
      m_connection(std::move(connection)),
      m_strand(Strand::Create()) {}

AsyncQuery::AsyncQuery(KxHandle handle, KxHandle login, Deliver deliver, std::string text,
                       std::weak_ptr<Connection> connection, std::string gate, AsyncQueryReply reply)
    : m_handle(handle),
      m_login(login),
      m_deliver(std::move(deliver)),
      m_hold(std::move(gate)),
      m_once(true),
      m_reply(std::move(reply)),
      m_text(std::move(text)),
      m_connection(std::move(connection)),
      m_strand(Strand::Create()) {}

AsyncQuery::~AsyncQuery() { Stop(); }

void AsyncQuery::Start() {
  if (m_reply.delayMs < 0 || !m_deliver) return;  // a device that never answers
  // The strand runs the answer; the query outlives it (Stop waits for it).
  m_strand->PostAfter(m_reply.delayMs, [this] {
    // A test may hold the answer; a stop cuts the wait short and drops it.
    if (!m_hold.Pass()) return;
    auto connection = m_connection.lock();
    if (!connection || !connection->LoggedIn()) {
      m_deliver("", 0);  // the link went down before the device answered
    } else {
      const std::string& text = m_reply.echo ? m_text : m_reply.text;
      m_deliver(text.c_str(), m_reply.flag);
    }
    // Last: when the table held the only reference, this ends the call.
    if (m_once) AsyncQueries().Take(m_handle, m_login);
  });
}

void AsyncQuery::Stop() {
  m_hold.Cancel();
  m_strand->Stop();
}

namespace {
std::mutex g_replyMutex;
AsyncQueryReply g_reply;
}  // namespace

void SetAsyncQueryReply(AsyncQueryReply reply) {
  std::lock_guard<std::mutex> lock(g_replyMutex);
  g_reply = std::move(reply);
}

AsyncQueryReply CurrentAsyncQueryReply() {
  std::lock_guard<std::mutex> lock(g_replyMutex);
  return g_reply;
}

}  // namespace kxnet
