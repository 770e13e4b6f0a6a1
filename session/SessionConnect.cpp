// Login, save-password start, P2P reconnect and the connection status.
#include <cstring>

#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"
#include "session/P2pSelect.h"
#include "session/SecureWipe.h"

namespace {

constexpr std::uint32_t kFollowUpMain = 890;

void SendFollowUp(KxHandle login, std::uint32_t subType) {
  SimpleCmdParam cmd{};
  cmd.CmdMainType = kFollowUpMain;
  cmd.CmdSubType = subType;
  KxNetSimpleCmd(login, &cmd);
}

// Codes after which the device is no longer logged in.
bool IsDropStatus(int code) {
  return code == 2 || (code >= 103 && code <= 112) || code == 125 || code == 126 || code == 150;
}

}  // namespace

void CDeviceSession::FillConnectionParam(ConnectionParam& param) {
  param = ConnectionParam{};
  param.Address = m_strAddress.c_str();
  param.Port = static_cast<std::uint32_t>(m_nPort);
  param.UserName = m_strUserName.c_str();
  param.Password = m_strPassword.c_str();
  param.User = this;
  param.AutoReconnect = m_bAutoReconnect ? 1 : 0;
  param.MessageCallback = DeviceMessageCallback;
  param.Fixed = 1;
  param.StatusCallback = ConnectionStatusCallback;
  param.Lan = static_cast<std::uint8_t>(m_nLan & 0xFF);
  param.LoginClientType = static_cast<std::uint8_t>(m_nLoginClientType & 0xFF);
  P2pChoice p2p = SelectP2pForConnection(m_strAddress, m_nClientIndex, m_nIdType);
  param.P2pType = p2p.type;
  param.P2pServer = p2p.server;
  if (p2p.zeroPort) param.Port = 0;
}

void CDeviceSession::Connect() {
  FillConnectionParam(m_ConnectionParam);
  StartConnection(m_ConnectionParam);
}

// The library may report a status before the start call has returned the
// handle; such statuses wait until the handle is stored, then run here in
// their order, so the login never works with handle 0. Device messages of
// that time wait with them: a message decoded before its login's 101 would
// see no device information and reach the page before the login event.
void CDeviceSession::BeginStart() {
  std::lock_guard<std::mutex> lock(m_csStart);
  m_bStarting = true;
  m_deferred.clear();
}

void CDeviceSession::FinishStart() {
  for (;;) {
    std::vector<DeferredCallback> batch;
    {
      std::lock_guard<std::mutex> lock(m_csStart);
      if (m_deferred.empty()) {
        m_bStarting = false;
        return;
      }
      batch.swap(m_deferred);
    }
    for (const DeferredCallback& d : batch) {
      if (d.isMessage)
        HandleMessage(static_cast<std::uint16_t>(d.code), d.payload.data(),
                      static_cast<std::uint32_t>(d.payload.size()));
      else HandleStatus(d.code);
    }
  }
}

void CDeviceSession::OnMessage(std::uint16_t code, const void* payload, std::uint32_t length) {
  {
    std::lock_guard<std::mutex> lock(m_csStart);
    if (m_bStarting) {
      const auto* p = static_cast<const std::uint8_t*>(payload);
      m_deferred.push_back(
          {true, code, payload ? std::vector<std::uint8_t>(p, p + length) : std::vector<std::uint8_t>()});
      return;
    }
  }
  HandleMessage(code, payload, length);
}

void CDeviceSession::StartConnection(const ConnectionParam& param) {
  BeginStart();
  m_hLogin = KxNetConnectionStartEx(&param);
  FinishStart();
}

void CDeviceSession::StartSavePassword() {
  SavePasswordParam request{};
  request.Address = m_strAddress.c_str();
  request.Port = static_cast<std::uint32_t>(m_nPort);
  P2pChoice p2p = SelectP2pForSavePassword(m_strAddress, m_nClientIndex);
  request.P2pType = p2p.type;
  request.P2pServer = p2p.server;
  if (p2p.zeroPort) request.Port = 0;
  request.User = this;
  request.StatusCallback = ConnectionStatusCallback;

  std::uint8_t block[KXNET_PASSWORD_BLOCK_SIZE] = {};
  le::PutU32(block, sizeof block, 0, KXNET_PASSWORD_BLOCK_SIZE);
  std::memcpy(block + 4, m_strPassword.data(), std::min<std::size_t>(m_strPassword.size(), 256));
  request.Block = block;
  request.BlockSize = KXNET_PASSWORD_BLOCK_SIZE;

  BeginStart();
  m_hLogin = KxNetStartSavePasword(&request);
  WipeBytes(block, sizeof block);
  FinishStart();
}

int CDeviceSession::ReconnectP2p(const std::string& p2pId, int p2pType) {
  m_bLoggedIn = 0;
  // The login's alarm subscriptions run on the connection that ends here:
  // they start again with the new connection's login event.
  StopLoginAlarmSubscriptions();
  {
    std::lock_guard<std::mutex> lock(m_csSubscribers);
    m_hAlarmRequest = 0;
    m_hAlarmParam = 0;
  }
  StopConnection();
  // A session that never connected (the save-password start) has no request
  // to reuse yet: it gets the one a login would have sent.
  if (!m_ConnectionParam.StatusCallback) FillConnectionParam(m_ConnectionParam);
  // The connection may use the ID text as long as it runs: the session keeps it.
  m_strP2pId = p2pId;
  m_ConnectionParam.Address = m_strP2pId.c_str();
  m_ConnectionParam.P2pType = static_cast<std::uint32_t>(p2pType);
  m_ConnectionParam.UserName = m_strUserName.c_str();
  m_ConnectionParam.Password = m_strPassword.c_str();
  StartConnection(m_ConnectionParam);
  return 0;
}

void CDeviceSession::OnStatus(int code) {
  {
    std::lock_guard<std::mutex> lock(m_csStart);
    if (m_bStarting) {
      m_deferred.push_back({false, code, {}});
      return;
    }
  }
  HandleStatus(code);
}

void CDeviceSession::HandleStatus(int code) {
  if (code == KXNET_STATUS_LOGGED_IN) {
    m_bLoggedIn = 1;
    OnLoggedIn();
    SetCurrentDevice();
    if (!m_bAutoReconnect) KxNetSetAutoReconect(m_hLogin.load(), 1);
    PostEvent(101, 0);
    return;
  }
  if (IsDropStatus(code)) {
    {
      std::lock_guard<std::mutex> lock(m_csInfo);
      m_DeviceInfo.fill(0);
    }
    m_bLoggedIn = 0;
    PostEvent(code, 0);
    return;
  }
  if (code == KXNET_STATUS_PASSWORD_SAVED) PostEvent(code, 0);
}

void CDeviceSession::OnLoggedIn() {
  KxHandle login = m_hLogin.load();
  DeviceInfo info{};
  bool filled = KxNetGetDevInfo(login, info.data(), static_cast<int>(info.size())) != 0;
  if (!filled) info.fill(0);
  {
    std::lock_guard<std::mutex> lock(m_csInfo);
    m_DeviceInfo = info;
  }
  if (!filled) return;
  // Bits 40 to 43 of the first 64-bit word: bits 8 to 11 of "HighType".
  int kind = static_cast<int>((le::U64(info.data(), info.size(), 0) >> 40) & 0x0F);
  m_nDeviceKind = kind;
  if (kind == 3 || kind == 6) {
    SendFollowUp(login, 611);
    SendFollowUp(login, 610);
  } else if (kind == 4) {
    SendFollowUp(login, 610);
  }
  if (le::Bits(info.data(), info.size(), 230, 6, 1)) {  // "IntelligentAnalysis"
    SendFollowUp(login, 612);
    SendFollowUp(login, 613);
  }
}

void ConnectionStatusCallback(int32_t status, void* user) {
  if (auto* session = static_cast<CDeviceSession*>(user)) session->OnStatus(status);
}
