// The session record: construction, subscribers, event fan-out and release.
#include "session/DeviceSession.h"

#include "common/PasswordCrypt.h"
#include "common/TextConv.h"
#include "session/EventTarget.h"
#include "session/SecureWipe.h"

std::atomic<int> g_nDeviceIdCounter{0};

CDeviceSession::CDeviceSession(const std::string& address, std::uint16_t port, const std::string& userName,
                               const std::string& password, int lan, int loginClientType, int clientIndex, int idType,
                               std::uint8_t autoReconnect, const std::string& ipFolder)
    : m_strPassword(password),
      m_nDeviceId(++g_nDeviceIdCounter),
      m_strAddress(address),
      m_strUserName(userName),
      m_nPort(port),
      m_nLoginClientType(loginClientType),
      m_nClientIndex(clientIndex),
      m_nIdType(idType),
      m_bAutoReconnect(autoReconnect ? 1 : 0),
      m_strIpFolder(ipFolder),
      m_nLan(lan) {
  m_strEncodePwd = ProtectPassword(m_strPassword);
}

CDeviceSession::~CDeviceSession() {
  WipeString(m_strPassword);
  m_ConnectionParam.Password = nullptr;
}

void DeleteDeviceSession(CDeviceSession* session) { delete session; }

// ---- Subscribers ----

void CDeviceSession::AddSubscriber(CEventTarget* target) {
  if (!target) return;
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  for (CEventTarget* t : m_Subscribers)
    if (t == target) return;
  m_Subscribers.push_back(target);
}

void CDeviceSession::RemoveSubscriber(CEventTarget* target) {
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  if (!target) {
    // A subscriber that leaves must not keep this session as its current device.
    for (CEventTarget* t : m_Subscribers) t->m_CurrentDevice.Clear(this);
    m_Subscribers.clear();
    return;
  }
  for (auto it = m_Subscribers.begin(); it != m_Subscribers.end(); ++it) {
    if (*it == target) {
      target->m_CurrentDevice.Clear(this);
      m_Subscribers.erase(it);
      return;
    }
  }
}

bool CDeviceSession::HasSubscriber(const CEventTarget* target) const {
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  for (CEventTarget* t : m_Subscribers)
    if (t == target) return true;
  return false;
}

std::size_t CDeviceSession::SubscriberCount() const {
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  return m_Subscribers.size();
}

void CDeviceSession::SetCurrentDevice() {
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  for (CEventTarget* t : m_Subscribers) t->m_CurrentDevice.Set(m_self);
}

// ---- Fan-out ----

namespace {
// Which MainTypes carry the caller's "Data" (0 builds its own for 101).
bool CarriesData(int mainType) {
  static const bool kCarries[22] = {
      false, false, false, true,  false, true, true, true, false, false, false,  // 0-10
      false, false, false, false, false, true, true, true, true,  true,  true,   // 11-21
  };
  return mainType >= 0 && mainType < 22 && kCarries[mainType];
}
}  // namespace

void CDeviceSession::PostEvent(int subType, int mainType, Json::Value data, int) {
  const bool login = mainType == 0 && subType == 101;
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  if (m_Subscribers.empty()) return;
  if (login) {
    // Each subscriber's login event reads the device information afresh and
    // starts the alarm subscriptions it asks for.
    for (CEventTarget* target : m_Subscribers) {
      Json::Value info(Json::objectValue);
      DevInfoToJson(info);
      Json::Value event(Json::objectValue);
      event["MainType"] = mainType;
      event["SubType"] = subType;
      event["Data"]["LoginRsp"] = info;
      event["Data"]["EncodePWD"] = m_strEncodePwd;
      StartLoginAlarmSubscriptions(info);
      PostJsonToControl(target, event);
    }
    return;
  }
  // Every other event is the same for all subscribers: written once.
  Json::Value event(Json::objectValue);
  event["MainType"] = mainType;
  event["SubType"] = subType;
  if (CarriesData(mainType)) event["Data"] = std::move(data);
  const PreparedEvent prepared = PrepareJsonEvent(event);
  for (CEventTarget* target : m_Subscribers) PostPreparedEvent(target, prepared);
}

void CDeviceSession::PostEventData(int subType, int mainType, const std::string& dataText) {
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  if (m_Subscribers.empty()) return;
  // Members in the writer's order: "Data", "MainType", "SubType".
  std::string text = "{";
  if (CarriesData(mainType)) text += "\"Data\":" + dataText + ",";
  text += "\"MainType\":" + std::to_string(mainType) + ",\"SubType\":" + std::to_string(subType) + "}\n";
  const PreparedEvent prepared{Utf16FromUtf8(text), mainType == 16};
  for (CEventTarget* target : m_Subscribers) PostPreparedEvent(target, prepared);
}

// ---- Release ----

bool CDeviceSession::ReleaseSubscriber(CEventTarget* target) {
  // Any release ends the login's alarm subscriptions, even by a target that
  // does not subscribe; the handles keep their values so that a later login
  // event does not start them again.
  StopLoginAlarmSubscriptions();
  RemoveSubscriber(target);
  if (SubscriberCount() != 0) return false;
  StopEverything();
  return true;
}

void CDeviceSession::StopEverything() {
  RemoveSubscriber(nullptr);
  StopTalk();
  m_bLoggedIn = 0;
  StopLoginAlarmSubscriptions();
  // Waits for the connection's callbacks; a login event in flight may have
  // started a subscription meanwhile, so they are stopped once more after.
  StopConnection();
  StopLoginAlarmSubscriptions();
  StopPageSubscriptions();
}

void CDeviceSession::StopConnection() {
  KxHandle login = m_hLogin.load();
  if (login == 0) return;
  KxNetConnectionStop(&login);
  m_hLogin = 0;
}

DeviceInfo CDeviceSession::DeviceInfoCopy() const {
  std::lock_guard<std::mutex> lock(m_csInfo);
  return m_DeviceInfo;
}

void CDeviceSession::SetDeviceInfoForTesting(const DeviceInfo& info) {
  std::lock_guard<std::mutex> lock(m_csInfo);
  m_DeviceInfo = info;
}

KxHandle CDeviceSession::LoginAlarmParamHandle() const {
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  return m_hAlarmParam;
}
