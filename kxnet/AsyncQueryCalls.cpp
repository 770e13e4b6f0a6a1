// The asynchronous JSON parameter query and its test controls.
#include "kxnet/AsyncQuery.h"
#include "kxnet/Handles.h"
#include "kxnet/TestHooks.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {
const uint32_t kMaxJsonText = 1u << 20;
}  // namespace

extern "C" KxHandle KxNetAsyncStartQueryParamJson(KxHandle login, const ParamJsonRequest* request) {
  const char* call = "KxNetAsyncStartQueryParamJson";
  bool textOk = request && request->JsonLength <= kMaxJsonText && (request->JsonLength == 0 || request->JsonText);
  std::string text =
      textOk && request->JsonLength ? std::string(request->JsonText, request->JsonLength) : std::string();
  TestHooks::Injection injection;
  if (TestHooks::Get().TakeInjection(call, injection)) {
    LogCall(call, login, request ? request->ParamType : 0, injection.result, text);
    return injection.result;
  }
  // The start is a call on the login: a stop of the login waits for it, so
  // the query is in the table before the login's queries are ended.
  CallScope scope(login);
  if (!scope || !textOk || !request->Callback || !scope->LoggedIn()) {
    LogCall(call, login, request ? request->ParamType : 0, 0, text);
    return 0;
  }
  KxHandle handle = Handles::Get().Reserve();
  LogCall(call, login, request->ParamType, handle, text);
  auto query =
      std::make_shared<AsyncQuery>(handle, login, *request, std::move(text), Handles::Get().FindConnection(login));
  AsyncQueries::Get().Put(query);
  query->Start();
  return handle;
}

extern "C" int KxNetAsyncStopQueryParamJson(KxHandle login, KxHandle query) {
  const char* call = "KxNetAsyncStopQueryParamJson";
  LogCall(call, login, query);
  auto found = AsyncQueries::Get().Take(login, query);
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
  AsyncQueries::Get().SetReply(std::move(reply));
}
