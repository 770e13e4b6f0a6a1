// JSON parameters: the read delivers the device's text during the call; the
// synchronous write answers at once; the asynchronous write answers once,
// later, on its own thread, as an asynchronous query does (kxnet/AsyncQuery.h).
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "kxnet/AsyncQuery.h"
#include "kxnet/Calls.h"
#include "kxnet/Handles.h"
#include "kxnet/ReplyHold.h"
#include "kxnet/Tasks.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {

// How long a start call waits for its immediate answer: real time, as it
// only guards against an answer that never comes (a held call).
constexpr auto kEarlyWait = std::chrono::seconds(5);

// How the devices answer asynchronous writes (the test API sets it).
struct SetReply {
  std::mutex mutex;
  bool own = true;  // the device's own answer
  std::string text;
  int delayMs = 0;
};
SetReply& Reply() {
  static SetReply* reply = new SetReply();  // lives to the end of the process
  return *reply;
}

// The request's text, when its length and pointer make sense.
template <typename Request>
bool RequestText(const Request* request, std::string& text) {
  if (!request || request->JsonLength > static_cast<uint32_t>(calls::kMaxPayload) ||
      (request->JsonLength && !request->JsonText))
    return false;
  text.assign(request->JsonLength ? request->JsonText : "", request->JsonLength);
  return true;
}

// A call answered during the call: `device`(link, text) on a well-formed
// request of a logged-in login.
template <typename Request, typename Device>
int SyncCall(KxHandle login, const Request* request, Device device) {
  std::string text;
  if (!RequestText(request, text)) return 0;
  CallScope scope(login);
  auto link = scope.Link();
  return link ? device(*link, text) : 0;
}

// One answer the start call may wait for (early replies).
struct Answered {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  void Set() {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    cv.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait_for(lock, kEarlyWait, [this] { return done; });
  }
};

}  // namespace

int kxnet::calls::QueryParamJson(KxHandle login, const ParamJsonRequest* request) {
  return SyncCall(login, request, [request](DeviceLink& link, const std::string& text) {
    if (!request->Callback) return 0;
    std::string answer;
    // A device without JSON parameters takes the request and delivers nothing.
    if (link.ReadJson(text, answer)) request->Callback(answer.c_str(), 1, request->User);
    return 1;
  });
}

int kxnet::calls::SetParamJson(KxHandle login, const ParamJsonSetRequest* request) {
  return SyncCall(login, request, [](DeviceLink& link, const std::string& text) {
    std::string answer;
    return link.WriteJson(text, answer) ? 1 : 0;
  });
}

KxHandle kxnet::calls::AsyncStartSetParamJson(KxHandle login, const ParamJsonSetRequest* request) {
  const char* call = "KxNetAsyncStartSetParamJson";
  std::string text;
  bool textOk = RequestText(request, text);
  // A call on the login: a stop of the login waits for it, so the write is
  // in the table before the login's calls are ended.
  CallScope scope(login);
  std::shared_ptr<DeviceLink> link;
  if (scope && scope->LoggedIn()) link = scope->Link();  // the hold holds the answer, not the start
  std::string answer;
  if (!link || !textOk || !request->Callback || !link->WriteJson(text, answer)) return 0;
  AsyncQueryReply reply;
  reply.echo = false;
  {
    SetReply& set = Reply();
    std::lock_guard<std::mutex> lock(set.mutex);
    reply.text = set.own ? answer : set.text;
    reply.delayMs = set.delayMs;
  }
  auto answered = std::make_shared<Answered>();
  AsyncQuery::Deliver deliver = [callback = request->Callback, user = request->User, answered](const char* answer,
                                                                                               int flag) {
    callback(flag, answer, static_cast<int>(std::strlen(answer)), user);
    answered->Set();
  };
  const bool early = EarlyReplies() && reply.delayMs == 0;
  KxHandle handle = Handles::Get().Reserve();
  auto write = std::make_shared<AsyncQuery>(handle, login, std::move(deliver), std::move(text),
                                            Handles::Get().FindConnection(login), call, std::move(reply));
  AsyncQueries().Put(write);
  write->Start();
  write.reset();  // the table holds it until it answers or its login stops
  if (early) answered->Wait();
  return handle;
}

extern "C" void KxNetTestSetAsyncSetReply(const char* text, int delayMs) {
  SetReply& set = Reply();
  std::lock_guard<std::mutex> lock(set.mutex);
  set.own = text == nullptr;
  set.text = text ? text : "";
  set.delayMs = delayMs;
}
