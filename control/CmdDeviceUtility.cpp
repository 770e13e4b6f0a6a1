// Small commands on a logged-in device and the built-in DDNS lists: fixed
// simple commands (105), page-chosen simple commands (125), the password
// check (127), the DDNS lists (128) and the asynchronous JSON query (138).
#include <cstring>
#include <exception>

#include "common/Json.h"
#include "common/TextConv.h"
#include "control/AsyncQueryRoutes.h"
#include "control/DdnsTables.h"
#include "control/KxVideoCtrl.h"
#include "control/SessionLookup.h"
#include "session/DeviceSession.h"

namespace {

// The request type of a JSON parameter query.
constexpr std::uint32_t kParamTypeJsonQuery = 429;

CString Answer(const Json::Value& value) { return CString(Utf8ToWide(JsonWrite(value))); }

Json::Value CodeObject(int code) {
  Json::Value answer(Json::objectValue);
  answer["Code"] = code;
  return answer;
}

void SendSimpleCmd(CDeviceSession* session, std::uint32_t mainType, std::uint32_t subType) {
  SimpleCmdParam param;
  std::memset(&param, 0, sizeof param);
  param.CmdMainType = mainType;
  param.CmdSubType = subType;
  KxNetSimpleCmd(session->Login(), &param);
}

// Equal texts, in a time that depends on their lengths only, so that the
// time of a wrong guess tells nothing about how much of it was right.
bool SameSecret(const char* a, std::size_t aSize, const std::string& b) {
  const std::size_t n = aSize > b.size() ? aSize : b.size();
  unsigned char diff = aSize != b.size() ? 1 : 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = i < aSize ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

template <std::size_t N>
Json::Value NameList(const std::array<const char*, N>& table) {
  Json::Value list(Json::arrayValue);
  for (const char* name : table) list.append(name);
  return list;
}

}  // namespace

void CKxVideoCtrl::OnCmdSimpleCmdPreset(int, const Json::Value& data) {
  CDeviceSession* session = FindSessionOfCommand(data);
  if (!session) return;
  std::uint32_t mainType = 0, subType = 0;
  switch (JsonUInt(data, "type")) {
    case 1: mainType = 890; subType = 610; break;
    case 2: mainType = 320; subType = 0; break;
    default: break;  // the all-zero command still goes out
  }
  SendSimpleCmd(session, mainType, subType);
}

void CKxVideoCtrl::OnCmdSimpleCmd(int, const Json::Value& data) {
  CDeviceSession* session = FindSessionOfCommand(data);
  if (!session) return;
  SendSimpleCmd(session, JsonUInt(data, "CmdMainType"), JsonUInt(data, "CmdSubType"));
}

CString CKxVideoCtrl::OnCmdVerifyPassword(int, const Json::Value& data) {
  CDeviceSession* session = FindSessionOfCommand(data);
  if (!session) return Answer(CodeObject(3));
  // Compared where the page's text lies, without copies of either secret.
  const char* begin = nullptr;
  const char* end = nullptr;
  const Json::Value& typed = data.isObject() ? data["strMsg"] : Json::Value::nullSingleton();
  if (!typed.isString() || !typed.getString(&begin, &end)) begin = end = nullptr;
  const std::size_t size = begin ? static_cast<std::size_t>(end - begin) : 0;
  Json::Value answer = CodeObject(0);
  answer["retData"] = SameSecret(begin ? begin : "", size, session->Password()) ? 1 : 0;
  return Answer(answer);
}

CString CKxVideoCtrl::OnCmdGetDdnsLists(int subType, const Json::Value& data) {
  Json::Value answer = CodeObject(0);
  if (subType == 129) {
    if (!JsonHas(data, "index")) {
      answer["Data"] = "null";
      answer["Code"] = 1;
      return Answer(answer);
    }
    const Json::Value& index = data["index"];
    if (JsonIsIntLike(index) && index.isIntegral()) {
      if (index.asLargestInt() == 0) answer["retData"] = NameList(kDdnsServiceNames);
      else if (index.asLargestInt() == 1) answer["retData"] = NameList(kDdnsServiceHosts);
    }
    return Answer(answer);
  }
  if (subType == 130) {
    answer["retData"] = NameList(kDdnsHostDomains);
    return Answer(answer);
  }
  return Answer(CodeObject(3));
}

void CKxVideoCtrl::OnCmdAsyncQueryParamJson(int, const Json::Value& data) {
  // The text needs to live only during the start call.
  const std::string text = JsonWrite(data.isObject() ? data["param"] : Json::Value());
  CDeviceSession* session = FindSessionOfCommand(data);
  if (!session) return;  // nothing starts; the running query stays
  // The previous query stops with the login it was started on, whichever
  // device the new command names.
  StopAsyncQuery();
  const KxHandle login = session->Login();
  const std::uintptr_t route = CAsyncQueryRoutes::Open(this);  // the answer may come before the start returns
  ParamJsonRequest request;
  std::memset(&request, 0, sizeof request);
  request.ParamType = kParamTypeJsonQuery;
  request.JsonText = text.data();
  request.JsonLength = static_cast<std::uint32_t>(text.size());
  request.Callback = &AsyncParamJsonCallback;
  request.User = reinterpret_cast<void*>(route);
  m_hAsyncQuery = KxNetAsyncStartQueryParamJson(login, &request);
  if (m_hAsyncQuery == 0) {
    CAsyncQueryRoutes::Close(route);
    return;
  }
  m_hAsyncQueryLogin = login;
  m_nAsyncQueryRoute = route;
}

void CKxVideoCtrl::StopAsyncQuery() {
  // The route closes first: an answer racing the stop is dropped rather
  // than waited for.
  if (m_nAsyncQueryRoute) CAsyncQueryRoutes::Close(m_nAsyncQueryRoute);
  if (m_hAsyncQuery) KxNetAsyncStopQueryParamJson(m_hAsyncQueryLogin, m_hAsyncQuery);
  m_nAsyncQueryRoute = 0;
  m_hAsyncQuery = 0;
  m_hAsyncQueryLogin = 0;
}

void AsyncParamJsonCallback(const char* text, int flag, void* user) {
  if (!user || flag == 0) return;
  try {
    Json::Value parsed;  // stays null when the answer is not JSON
    JsonParse(text ? std::string(text) : std::string(), parsed);
    Json::Value event(Json::objectValue);
    event["MainType"] = 19;
    event["SubType"] = 0;
    event["Data"] = parsed;
    CAsyncQueryRoutes::Post(reinterpret_cast<std::uintptr_t>(user), event);
  } catch (const std::exception&) {
    // Nothing may unwind into the library's thread.
  }
}
