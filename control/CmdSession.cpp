// Commands that create and end device sessions: login (3), save-password
// start (112), P2P reconnect (150), logout (46), alarm reports (151) and the
// page's alarm-parameter subscriptions (136).
#include <climits>
#include <cmath>

#include "common/Json.h"
#include "common/PasswordCrypt.h"
#include "common/TextConv.h"
#include "control/KxVideoCtrl.h"
#include "control/Results.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/SecureWipe.h"

namespace {

// Readers of one key the page gave: false when it is missing, null or of a
// kind the key cannot take, which the commands answer like a missing key.
bool ReadText(const Json::Value& data, const char* key, std::string& out) {
  const Json::Value& v = data[key];
  if (!v.isString()) return false;
  out = v.asString();
  return true;
}

bool ReadNumber(const Json::Value& data, const char* key, long long& out) {
  const Json::Value& v = data[key];
  if (v.isBool()) {
    out = v.asBool() ? 1 : 0;
  } else if (v.isInt64()) {
    out = v.asInt64();
  } else if (v.isUInt64()) {
    out = LLONG_MAX;  // beyond every range a key takes
  } else if (v.isDouble() && std::isfinite(v.asDouble()) && std::fabs(v.asDouble()) < 9.0e18) {
    out = static_cast<long long>(v.asDouble());
  } else {
    return false;
  }
  return true;
}

bool ReadInt(const Json::Value& data, const char* key, int& out) {
  long long n = 0;
  if (!ReadNumber(data, key, n) || n < INT_MIN || n > INT_MAX) return false;
  out = static_cast<int>(n);
  return true;
}

bool ReadBool(const Json::Value& data, const char* key, bool& out) {
  const Json::Value& v = data[key];
  if (v.isBool()) out = v.asBool();
  else if (v.isNumeric()) out = v.asDouble() != 0.0;
  else return false;
  return true;
}

// Ports above 65535 and negative ones are refused alike.
bool ReadPort(const Json::Value& data, const char* key, std::uint16_t& out) {
  long long n = 0;
  if (!ReadNumber(data, key, n) || n < 0 || n > 65535) return false;
  out = static_cast<std::uint16_t>(n);
  return true;
}

// An optional key: absent or null keeps the default.
template <typename T, typename Reader>
bool ReadOptional(const Json::Value& data, const char* key, T& out, Reader read) {
  return !JsonHas(data, key) || read(data, key, out);
}

CString Answer(const Json::Value& value) { return CString(Utf8ToWide(JsonWrite(value))); }

Json::Value CodeObject(int code) {
  Json::Value answer(Json::objectValue);
  answer["Code"] = code;
  return answer;
}

struct LoginKeys {
  std::string address;
  std::string userName;
  std::string password;
  std::uint16_t port = 0;
  ~LoginKeys() { WipeString(password); }
};

// "IP", "Port", "UserName" and "Password", as login and save-password share them.
bool ReadLoginKeys(const Json::Value& data, LoginKeys& keys) {
  return data.isObject() && ReadText(data, "IP", keys.address) && ReadText(data, "UserName", keys.userName) &&
         ReadText(data, "Password", keys.password) && ReadPort(data, "Port", keys.port);
}

}  // namespace

CString CKxVideoCtrl::OnCmdLogin(int, const Json::Value& data) {
  LoginKeys keys;
  int lan = 0;
  bool encrypted = false;
  int loginClientType = 0;
  int clientIndex = -1;
  int idType = -1;
  bool autoReconnect = true;
  std::string ipFolder;
  if (!ReadLoginKeys(data, keys) || !ReadInt(data, "Lan", lan) ||
      !ReadOptional(data, "bEncryPsw", encrypted, ReadBool) ||
      !ReadOptional(data, "LoginClientType", loginClientType, ReadInt) ||
      !ReadOptional(data, "nClientIndex", clientIndex, ReadInt) ||
      !ReadOptional(data, "nIdType", idType, ReadInt) ||
      !ReadOptional(data, "bAutoReconnect", autoReconnect, ReadBool) ||
      !ReadOptional(data, "strIpFolder", ipFolder, ReadText))
    return ResultCode(1);
  if (!JsonHas(data, "strIpFolder")) ipFolder = keys.address;
  if (encrypted) {
    std::string plain = ReadProtectedPassword(keys.password);
    WipeString(keys.password);
    keys.password = std::move(plain);
  }

  auto* session = new CDeviceSession(keys.address, keys.port, keys.userName, keys.password, lan, loginClientType,
                                     clientIndex, idType, autoReconnect ? 1 : 0, ipFolder);
  int deviceId = session->DeviceId();
  GetDeviceSessionMap()->Add(session);
  session->AddSubscriber(this);
  session->Connect();

  Json::Value answer(Json::objectValue);
  answer["DeviceID"] = deviceId;
  return ResultJson(1, answer);
}

CString CKxVideoCtrl::OnCmdStartSavePassword(int, const Json::Value& data) {
  LoginKeys keys;
  if (!ReadLoginKeys(data, keys)) return ResultCode(1);
  auto* session = new CDeviceSession(keys.address, keys.port, keys.userName, keys.password, 0, 0, -1, -1, 1, "");
  GetDeviceSessionMap()->Add(session);
  session->AddSubscriber(this);
  session->StartSavePassword();
  return ResultCode(1);
}

CString CKxVideoCtrl::OnCmdP2pReconnect(int, const Json::Value& data) {
  int deviceId = 0;
  std::string p2pId;
  int p2pType = 0;
  if (!data.isObject() || !ReadInt(data, "ID", deviceId) || !ReadText(data, "p2pid", p2pId) ||
      !ReadInt(data, "p2pidType", p2pType))
    return Answer(CodeObject(1));
  CDeviceSession* session = GetDeviceSessionMap()->Find(deviceId);
  if (!session) return Answer(CodeObject(2));
  session->ReconnectP2p(p2pId, p2pType);
  return Answer(CodeObject(0));
}

int CKxVideoCtrl::OnCmdLogout(int, const Json::Value& data) {
  if (!JsonHas(data, "ID")) return -1;
  GetDeviceSessionMap()->Release(JsonInt(data, "ID", 0), this);
  return 0;
}

void CKxVideoCtrl::OnCmdSetAlarmReport(int, const Json::Value& data) {
  CDeviceSession* session = GetDeviceSessionMap()->Find(JsonInt(data, "ID", 0));
  if (session) session->SetAlarmReport(JsonBool(data, "Switch", false));
}

CString CKxVideoCtrl::OnCmdAlarmParamSub(int subType, const Json::Value& data) {
  constexpr int kStart = 142;
  constexpr int kStop = 144;
  Json::Value answer = CodeObject(0);
  CDeviceSession* session = GetDeviceSessionMap()->Find(static_cast<int>(JsonUInt(data, "ID", 0)));
  if (!session) return Answer(answer);
  // Handles are accepted only when this session started them for the page.
  KxHandle handle = static_cast<KxHandle>(JsonUInt(data, "KxAlarmParamHandle", 0));
  if (subType == kStart) {
    answer["KxAlarmParamHandle"] = Json::UInt(static_cast<unsigned>(session->StartAlarmParamInfo()));
  } else if (subType == kStop) {
    session->StopAlarmParamInfo(handle);
  } else if (JsonHas(data, "KxAlarmParamHandle")) {
    session->SendAlarmParamJson(handle, data["Data"]);
  } else {
    session->SendAlarmParamJson(0, data);
  }
  return Answer(answer);
}
