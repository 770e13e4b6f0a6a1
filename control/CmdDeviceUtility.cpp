// Small commands on a logged-in device and the built-in DDNS lists: fixed
// simple commands (105), page-chosen simple commands (125), the password
// check (127), the DDNS lists (128) and the asynchronous JSON query (138).
#include <cstring>

#include "common/Json.h"
#include "common/SameSecret.h"
#include "control/AsyncQueryRoutes.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/DdnsTables.h"
#include "control/Results.h"
#include "control/SessionLookup.h"
#include "session/DeviceSession.h"

namespace {

// The request type of a JSON parameter query.
constexpr std::uint32_t kParamTypeJsonQuery = 429;

void SendSimpleCmd(CDeviceSession* session, std::uint32_t mainType, std::uint32_t subType) {
  SimpleCmdParam param;
  std::memset(&param, 0, sizeof param);
  param.CmdMainType = mainType;
  param.CmdSubType = subType;
  KxNetSimpleCmd(session->Login(), &param);
}

template <std::size_t N>
Json::Value NameList(const std::array<const char*, N>& table) {
  Json::Value list(Json::arrayValue);
  for (const char* name : table) list.append(name);
  return list;
}

}  // namespace

CString OnCmdSimpleCmdPreset(CommandContext&, const CommandArgs& args) {
  CDeviceSession* session = FindSessionOfCommand(args);
  if (!session) return NoAnswer();
  std::uint32_t mainType = 0, subType = 0;
  switch (args.UInt("type")) {
    case 1:
      mainType = 890;
      subType = 610;
      break;
    case 2:
      mainType = 320;
      subType = 0;
      break;
    default:
      break;  // the all-zero command still goes out
  }
  SendSimpleCmd(session, mainType, subType);
  return NoAnswer();
}

CString OnCmdSimpleCmd(CommandContext&, const CommandArgs& args) {
  CDeviceSession* session = FindSessionOfCommand(args);
  if (session) SendSimpleCmd(session, args.UInt("CmdMainType"), args.UInt("CmdSubType"));
  return NoAnswer();
}

CString OnCmdVerifyPassword(CommandContext&, const CommandArgs& args) {
  CDeviceSession* session = FindSessionOfCommand(args);
  if (!session) return CodeAnswer(3);
  // Compared where the page's text lies, without copies of either secret.
  const char* begin = nullptr;
  const char* end = nullptr;
  const Json::Value& typed = args.Value("strMsg");
  if (!typed.isString() || !typed.getString(&begin, &end)) begin = end = nullptr;
  const std::size_t size = begin ? static_cast<std::size_t>(end - begin) : 0;
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  answer["retData"] = SameSecret(begin ? begin : "", size, session->Password()) ? 1 : 0;
  return AnswerJson(answer);
}

CString OnCmdGetDdnsNames(CommandContext&, const CommandArgs& args) {
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  const Json::Value& index = args.Value("index");
  if (JsonIsIntLike(index) && index.isIntegral()) {
    if (index.asLargestInt() == 0) answer["retData"] = NameList(kDdnsServiceNames);
    else if (index.asLargestInt() == 1) answer["retData"] = NameList(kDdnsServiceHosts);
  }
  return AnswerJson(answer);
}

CString OnCmdGetDdnsDomains(CommandContext&, const CommandArgs&) {
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  answer["retData"] = NameList(kDdnsHostDomains);
  return AnswerJson(answer);
}

CString OnCmdAsyncQueryParamJson(CommandContext& ctx, const CommandArgs& args) {
  // The text needs to live only during the start call.
  const std::string text = JsonWrite(args.Value("param"));
  CDeviceSession* session = FindSessionOfCommand(args);
  if (!session) return NoAnswer();  // nothing starts; the running query stays
  // The previous query stops with the login it was started on, whichever
  // device the new command names.
  AsyncQuery& query = *ctx.asyncQuery;
  query.Stop();
  const KxHandle login = session->Login();
  // The answer may come before the start returns.
  const std::uintptr_t route = CAsyncQueryRoutes::Open(ctx.target);
  ParamJsonRequest request;
  std::memset(&request, 0, sizeof request);
  request.ParamType = kParamTypeJsonQuery;
  request.JsonText = text.data();
  request.JsonLength = static_cast<std::uint32_t>(text.size());
  request.Callback = &AsyncParamJsonCallback;
  request.User = reinterpret_cast<void*>(route);
  query.handle = KxNetAsyncStartQueryParamJson(login, &request);
  if (query.handle == 0) {
    CAsyncQueryRoutes::Close(route);
    return NoAnswer();
  }
  query.login = login;
  query.route = route;
  return NoAnswer();
}
