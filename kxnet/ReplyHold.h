// How the library's own threads pace the replies a test shapes: a reply of a
// held call waits, and start calls may wait for their first reply. The test
// API sets both (sdk/KxNetTest.h); by default nothing waits.
#pragma once
#include <atomic>
#include <string>

namespace kxnet {

// The replies of one task started by `call` (a login's status, a query's
// answer, a download's data ...): each waits while a test holds that call.
class ReplyHold {
 public:
  explicit ReplyHold(std::string call) : m_call(std::move(call)) {}
  // Waits while the call is held; false once cancelled: the reply is dropped.
  bool Pass();
  // The task stops: a waiting reply is dropped, later ones pass no more.
  void Cancel();

 private:
  const std::string m_call;
  std::atomic<bool> m_cancelled{false};
};

// Start calls return only after their first reply has run.
bool EarlyReplies();
// Between reconnection attempts of a login.
int ReconnectDelayMs();

}  // namespace kxnet
