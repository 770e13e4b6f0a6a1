// The asynchronous JSON parameter query and its test control.
#include "kxnet/AsyncQuery.h"
#include "kxnet/Calls.h"
#include "kxnet/Handles.h"
#include "kxnet/Tasks.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

KxHandle kxnet::calls::AsyncStartQueryParamJson(KxHandle login, const ParamJsonRequest* request) {
  if (!request || request->JsonLength > static_cast<uint32_t>(kMaxPayload) ||
      (request->JsonLength && !request->JsonText) || !request->Callback)
    return 0;
  std::string text = request->JsonLength ? std::string(request->JsonText, request->JsonLength) : std::string();
  // The start is a call on the login: a stop of the login waits for it, so
  // the query is in the table before the login's queries are ended.
  CallScope scope(login);
  if (!scope || !scope->LoggedIn()) return 0;
  KxHandle handle = Handles::Get().Reserve();
  auto query = std::make_shared<AsyncQuery>(handle, login, *request, std::move(text),
                                            Handles::Get().FindConnection(login), CurrentAsyncQueryReply());
  AsyncQueries().Put(query);
  query->Start();
  return handle;
}

int kxnet::calls::AsyncStopQueryParamJson(KxHandle login, KxHandle query) {
  auto found = AsyncQueries().Take(query, login);
  if (!found) return 0;
  found->Stop();
  return 1;
}

extern "C" void KxNetTestSetAsyncQueryReply(const char* text, int flag, int delayMs) {
  AsyncQueryReply reply;
  reply.echo = text == nullptr;
  reply.text = text ? text : "";
  reply.flag = flag;
  reply.delayMs = delayMs;
  SetAsyncQueryReply(std::move(reply));
}
