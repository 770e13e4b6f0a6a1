// One login to a recorder or camera: what the page gave at login, the network
// library's handles of the connection and of what runs on it, the device
// information fetched after the login, and the event targets (the controls)
// that receive the session's events.
//
// Threads: the command handlers run on the user-interface thread; the
// library's status, message and alarm callbacks run on its own threads and
// take only m_csSubscribers. Fields that both sides touch are atomics or are
// guarded as noted. Lock order: the registry's lock, then m_csSubscribers;
// no library stop call runs while either is held, because a stop waits for
// the callbacks that may be waiting for them.
#pragma once
#include <json/json.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sdk/KxNet.h"

class CEventTarget;

constexpr std::size_t kDeviceInfoSize = KXNET_DEVICE_INFO_SIZE;  // 1232
// The device information record, byte-exact little-endian (see DeviceInfoJson.h).
using DeviceInfo = std::array<std::uint8_t, kDeviceInfoSize>;

// DeviceIDs of the process: 1 for the first session, never reused.
extern std::atomic<int> g_nDeviceIdCounter;

class CDeviceSession {
 public:
  CDeviceSession(const std::string& address, std::uint16_t port, const std::string& userName,
                 const std::string& password, int lan, int loginClientType, int clientIndex, int idType,
                 std::uint8_t autoReconnect, const std::string& ipFolder);
  // Frees what the session holds and wipes the password; stops nothing (the
  // registry stops a session before it lets it go).
  ~CDeviceSession();
  CDeviceSession(const CDeviceSession&) = delete;
  CDeviceSession& operator=(const CDeviceSession&) = delete;

  // ---- Connection (user-interface thread) ----
  // Starts the login; m_hLogin gets the handle (0 when the start failed).
  void Connect();
  // Starts the device's save-password operation on this session.
  void StartSavePassword();
  // Stops the connection and logs in again under a new P2P device ID; 0.
  int ReconnectP2p(const std::string& p2pId, int p2pType);
  // Status 101: device information and the follow-up commands.
  void OnLoggedIn();
  // What the status callback does with one code (library thread).
  void OnStatus(int code);
  // What the message callback does with one device message (library thread).
  void OnMessage(std::uint16_t code, const void* payload, std::uint32_t length);

  // ---- Events and subscribers (any thread) ----
  // Fans {"MainType","SubType"[,"Data"]} out to every subscriber. SubType
  // comes first; the fourth argument is not read.
  // The data is taken by value: a large answer moved in is not copied.
  void PostEvent(int subType, int mainType, Json::Value data = Json::Value(), int reserved = 0);
  // The same with the data already written as JsonWrite writes it (no line
  // feed): the event's text is put together around it, never parsed nor
  // written again. Not for the login event, which each subscriber reads
  // afresh.
  void PostEventData(int subType, int mainType, const std::string& dataText);
  void AddSubscriber(CEventTarget* target);
  // Null removes every subscriber.
  void RemoveSubscriber(CEventTarget* target);
  bool HasSubscriber(const CEventTarget* target) const;
  std::size_t SubscriberCount() const;
  // Makes this session the current device of every subscriber's parameter
  // requests (CEventTarget::m_CurrentDevice).
  void SetCurrentDevice();

  // ---- Release (user-interface thread; the registry keeps releases in turn) ----
  // A subscriber gives the session up: ends the login's alarm subscriptions
  // and, when no subscriber is left, everything else. True when none is left.
  bool ReleaseSubscriber(CEventTarget* target);
  // Stops everything the session runs and drops every subscriber.
  void StopEverything();

  // ---- Alarm-parameter subscriptions the page drives ----
  // Starts one and remembers it (it ends with the session at the latest).
  KxHandle StartAlarmParamInfo();
  // Ends a subscription this session started for the page; false when the
  // handle is not one of them.
  bool StopAlarmParamInfo(KxHandle handle);
  // Sends on `handle` (0: the login's alarm-parameter subscription); only
  // on handles this session knows. False when nothing was sent.
  bool SendAlarmParamJson(KxHandle handle, const Json::Value& value);
  bool OwnsPageSubscription(KxHandle handle) const;

  // ---- Device information ----
  // The "LoginRsp" object; 0.
  int DevInfoToJson(Json::Value& out) const;
  // A copy taken under the information lock; safe on any thread.
  DeviceInfo DeviceInfoCopy() const;

  // ---- Two-way talk (SessionTalk.cpp; start, stop and volume take turns) ----
  // 0: started, or a talk runs already (its target stays); -1: failed.
  int StartTalk(int channel, int fullTalk, int deviceTalk);
  // Stops the talk's network stream, then its player (no-op while no talk runs).
  void StopTalk();
  // The talk player's volume; nothing while no talk runs.
  void SetTalkVolume(int volume);
  bool Talking() const;
  // The talk's handles (0 while none runs), for the callbacks and tests.
  KxHandle TalkHandle() const { return m_hTalk.load(); }
  std::int32_t TalkPlayer() const { return m_hTalkPlayer.load(); }

  // The session that owns this object in the registry, for leases.
  std::weak_ptr<CDeviceSession> Self() const { return m_self; }
  void SetSelf(const std::weak_ptr<CDeviceSession>& self) { m_self = self; }

  // ---- What the session is (any thread) ----
  int DeviceId() const { return m_nDeviceId; }
  // The login's handle; 0 before the start and after the stop.
  KxHandle Login() const { return m_hLogin.load(); }
  // Bits 8 to 11 of "HighType", taken at each successful login.
  int DeviceKind() const { return m_nDeviceKind.load(); }
  bool LoggedIn() const { return m_bLoggedIn.load() != 0; }
  // Whether alarm reports reach the page.
  bool AlarmReport() const { return m_bAlarmReport.load() != 0; }
  void SetAlarmReport(bool on) { m_bAlarmReport = on ? 1 : 0; }
  // The plain password: never logged, never in an event.
  const std::string& Password() const { return m_strPassword; }
  // The protected form for the page: 172 characters.
  const std::string& EncodedPassword() const { return m_strEncodePwd; }
  const std::string& Address() const { return m_strAddress; }
  const std::string& IpFolder() const { return m_strIpFolder; }
  int ClientIndex() const { return m_nClientIndex; }
  // The request last given to KxNetConnectionStartEx.
  const ConnectionParam& LastConnectionParam() const { return m_ConnectionParam; }
  // The login's alarm-parameter subscription (0 when none was started).
  KxHandle LoginAlarmParamHandle() const;

  // ---- Test seams: a session shell around a login made elsewhere ----
  void SetLoginForTesting(KxHandle login) { m_hLogin = login; }
  void SetDeviceKindForTesting(int kind) { m_nDeviceKind = kind; }
  void SetDeviceInfoForTesting(const DeviceInfo& info);

 private:
  void FillConnectionParam(ConnectionParam& param);
  void StartLoginAlarmSubscriptions(const Json::Value& loginRsp);  // m_csSubscribers held
  void StopLoginAlarmSubscriptions();
  void StopPageSubscriptions();
  void StopConnection();
  void StartConnection(const ConnectionParam& param);
  void BeginStart();
  void FinishStart();
  void HandleStatus(int code);
  void HandleMessage(std::uint16_t code, const void* payload, std::uint32_t length);

  std::string m_strPassword;  // plain; wiped at the end
  std::string m_strEncodePwd;
  int m_nDeviceId = 0;
  std::string m_strAddress;  // "IP": address, host name or P2P device ID
  std::string m_strUserName;
  int m_nPort = 0;
  int m_nLoginClientType = 0;
  int m_nClientIndex = -1;
  int m_nIdType = -1;
  std::uint8_t m_bAutoReconnect = 1;
  std::string m_strIpFolder;
  std::atomic<int> m_nDeviceKind{0};
  // Written by the status callback under m_csInfo; other threads read it
  // through DeviceInfoCopy.
  DeviceInfo m_DeviceInfo{};
  // The request last given to KxNetConnectionStartEx (the P2P reconnect
  // reuses it). Its texts point into this session.
  ConnectionParam m_ConnectionParam{};
  int m_nLan = 0;
  std::atomic<std::uint8_t> m_bLoggedIn{0};
  std::uint8_t m_bTalking = 0;  // m_csTalk
  std::atomic<std::uint8_t> m_bAlarmReport{0};
  std::atomic<KxHandle> m_hLogin{0};
  // Read by the talk's callbacks on library threads; written under m_csTalk.
  std::atomic<KxHandle> m_hTalk{0};
  std::atomic<std::int32_t> m_hTalkPlayer{0};
  mutable std::mutex m_csTalk;  // start, stop and volume in turn
  // Started by the login event under m_csSubscribers; guarded by it.
  KxHandle m_hAlarmRequest = 0;
  KxHandle m_hAlarmParam = 0;
  mutable std::mutex m_csSubscribers;
  std::vector<CEventTarget*> m_Subscribers;  // not owned; no duplicates

  std::weak_ptr<CDeviceSession> m_self;
  mutable std::mutex m_csInfo;  // guards m_DeviceInfo

  // A status or device message that arrives while the start call has not
  // yet returned the handle waits here and is handled, in order, once the
  // handle is stored.
  struct DeferredCallback {
    bool isMessage = false;
    int code = 0;  // the status, or the message's code
    std::vector<std::uint8_t> payload;
  };
  std::mutex m_csStart;
  bool m_bStarting = false;
  std::vector<DeferredCallback> m_deferred;

  // Whether the login's subscriptions still run (the handle fields keep
  // their values after a stop, so that a later login does not restart them).
  bool m_bAlarmRequestLive = false;        // m_csSubscribers
  bool m_bAlarmParamLive = false;          // m_csSubscribers
  std::set<KxHandle> m_pageSubscriptions;  // m_csSubscribers
  std::string m_strP2pId;                  // the ID a P2P reconnect connects to
};

// Destructor and free.
void DeleteDeviceSession(CDeviceSession* session);

// The library's callbacks of a session (the session is their user value).
void ConnectionStatusCallback(int32_t status, void* user);
void DeviceMessageCallback(std::uint16_t code, const void* payload, std::uint32_t length, void* user);
void AlarmReportCallback(const char* json, int length, const std::uint8_t* reportType, void* user);
void AlarmReportLinkCallback(int state, void* user);
void AlarmParamCallback(const char* json, int length, void* user);
void AlarmParamLinkCallback(int state, void* user);
void AlarmParamInfoCallback(const char* json, int length, void* user);
void AlarmParamInfoLinkCallback(int state, void* user);
void TalkAudioCallback(const void* frame, int length, void* user);
int MicAudioCallback(const void* first, int second, void* user);
