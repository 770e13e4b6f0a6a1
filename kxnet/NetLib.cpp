// Start and end of use, connections, device information, commands, PTZ and
// alarm subscriptions.
#include <atomic>
#include <cstring>
#include <string>
#include "kxnet/AsyncQuery.h"
#include "kxnet/Handles.h"
#include "kxnet/Download.h"
#include "kxnet/Preview.h"
#include "kxnet/RecordPlay.h"
#include "kxnet/RemoteTask.h"
#include "kxnet/Talk.h"
#include "kxnet/TestHooks.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/LeBytes.h"

using namespace kxnet;

namespace {
std::atomic<int> g_initResult{1};
std::atomic<int> g_initCount{0};
std::atomic<int> g_releaseCount{0};
std::atomic<int> g_encription{0};

const int32_t kMaxPayload = 1 << 20;

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

bool Injected(const char* call, int& result) {
  TestHooks::Injection injection;
  if (!TestHooks::Get().TakeInjection(call, injection)) return false;
  result = injection.result;
  return true;
}

KxHandle StartConnection(ConnectionConfig config, const char* call) {
  KxHandle handle = Handles::Get().Reserve();
  LogCall(call, handle, config.autoReconnect, 0,
          config.login.address + ":" + std::to_string(config.login.port) + " " + config.login.user);
  auto connection = std::make_shared<Connection>(handle, std::move(config), ActiveDeviceModel());
  // In the table before the first callback can ask for it.
  Handles::Get().Put(handle, connection);
  connection->Start();
  return handle;
}

KxHandle StartAlarm(KxHandle login, const AlarmSubscribeParam* param, AlarmSubscription::Kind kind, const char* call) {
  int result = 0;
  if (Injected(call, result)) {
    LogCall(call, 0);
    return result;
  }
  auto connection = Handles::Get().FindConnection(login);
  if (!param || !connection || connection->IsSavePassword() || connection->Stopped()) {
    LogCall(call, 0);
    return 0;
  }
  KxHandle handle = Handles::Get().Reserve();
  auto subscription = std::make_shared<AlarmSubscription>(handle, kind, *param, connection);
  Handles::Get().Put(handle, subscription);
  connection->Attach(subscription);
  LogCall(call, handle, login);
  return handle;
}

int StopAlarm(KxHandle* handle, AlarmSubscription::Kind kind, const char* call) {
  LogCall(call, handle ? *handle : 0);
  if (!handle) return 0;
  auto found = Handles::Get().FindSubscription(*handle);
  if (!found || found->GetKind() != kind) return 0;
  auto subscription = Handles::Get().TakeSubscription(*handle);
  if (!subscription) return 0;  // another thread stopped it first
  subscription->Stop();
  if (auto connection = subscription->GetConnection()) connection->Detach(subscription.get());
  return 1;
}

}  // namespace

extern "C" int KxNetInit() {
  ++g_initCount;
  ActiveDeviceModel();  // loads the device profiles now rather than at the first login
  return g_initResult.load();
}

extern "C" int KxNetRelease() {
  ++g_releaseCount;
  AsyncQueries::Get().StopAll();
  Previews::Get().StopAll();
  RecordPlays().StopAll();
  ResetRemoteTasks(false);
  Talks().StopAll();
  Downloads::Get().StopAll();
  Handles::Get().StopAll();
  return 1;
}

extern "C" int KxNetSetEncription(int enable) {
  g_encription = enable;
  return 1;
}

extern "C" KxHandle KxNetConnectionStartEx(const ConnectionParam* param) {
  const char* call = "KxNetConnectionStartEx";
  int result = 0;
  if (Injected(call, result)) {
    LogCall(call, 0);
    return result;
  }
  if (!param || !param->Address || param->Port > 65535) {
    LogCall(call, 0);
    return 0;
  }
  ConnectionConfig config;
  config.login.address = param->Address;
  config.login.port = param->Port;
  config.login.user = Text(param->UserName);
  config.login.password = Text(param->Password);
  config.autoReconnect = param->AutoReconnect != 0;
  config.onMessage = param->MessageCallback;
  config.onStatus = param->StatusCallback;
  config.user = param->User;
  return StartConnection(std::move(config), call);
}

extern "C" KxHandle KxNetStartSavePasword(const SavePasswordParam* param) {
  const char* call = "KxNetStartSavePasword";
  int result = 0;
  if (Injected(call, result)) {
    LogCall(call, 0);
    return result;
  }
  if (!param || !param->Address || param->Port > 65535 || !param->Block ||
      param->BlockSize != KXNET_PASSWORD_BLOCK_SIZE) {
    LogCall(call, 0);
    return 0;
  }
  ConnectionConfig config;
  config.savePassword = true;
  config.login.address = param->Address;
  config.login.port = param->Port;
  const uint8_t* block = static_cast<const uint8_t*>(param->Block);
  config.passwordBlock.assign(block, block + param->BlockSize);
  config.onStatus = param->StatusCallback;
  config.user = param->User;
  return StartConnection(std::move(config), call);
}

extern "C" int KxNetConnectionStop(KxHandle* login) {
  LogCall("KxNetConnectionStop", login ? *login : 0);
  if (!login) return 0;
  auto connection = Handles::Get().TakeConnection(*login);
  if (!connection) return 0;
  connection->Stop();
  // Queries and previews started on the login end with it.
  AsyncQueries::Get().StopForLogin(connection->Handle());
  Previews::Get().StopForLogin(connection->Handle());
  RecordPlays().StopForLogin(connection->Handle());
  RemoteTasks::Get().StopForLogin(connection->Handle());
  Talks().StopForLogin(connection->Handle());
  Downloads::Get().StopForLogin(connection->Handle());
  return 1;
}

extern "C" int KxNetSetAutoReconect(KxHandle login, int enable) {
  const char* call = "KxNetSetAutoReconect";
  LogCall(call, login, enable);
  int result = 0;
  if (Injected(call, result)) return result;
  CallScope scope(login);
  if (!scope) return 0;
  scope->SetAutoReconnect(enable != 0);
  return 1;
}

extern "C" int KxNetGetDevInfo(KxHandle login, void* info, int size) {
  const char* call = "KxNetGetDevInfo";
  LogCall(call, login, size);
  CallScope scope(login);
  if (!scope) return 0;
  auto link = scope.Link(call);
  int result = 0;
  if (Injected(call, result)) return result;
  if (!link || !info || size < KXNET_DEVICE_INFO_SIZE) return 0;
  Bytes record;
  if (!link->DeviceInfo(record) || record.size() != KXNET_DEVICE_INFO_SIZE) return 0;
  std::memcpy(info, record.data(), record.size());
  return 1;
}

extern "C" int KxNetSimpleCmd(KxHandle login, const SimpleCmdParam* param) {
  const char* call = "KxNetSimpleCmd";
  bool payloadOk =
      param && param->DataSize >= 0 && param->DataSize <= kMaxPayload && (param->DataSize == 0 || param->Data);
  Bytes payload;
  if (payloadOk && param->DataSize > 0) {
    const uint8_t* data = static_cast<const uint8_t*>(param->Data);
    payload.assign(data, data + param->DataSize);
  }
  LogCall(call, login, param ? param->CmdMainType : 0, param ? param->CmdSubType : 0,
          std::string(payload.begin(), payload.end()));
  CallScope scope(login);
  if (!scope) return 0;
  auto link = scope.Link(call);
  int result = 0;
  if (Injected(call, result)) return result;
  if (!link || !payloadOk) return 0;
  return link->Command(param->CmdMainType, param->CmdSubType, payload) ? 1 : 0;
}

extern "C" int KxNetPTZControl(KxHandle login, uint32_t ptzType, void* record) {
  const char* call = "KxNetPTZControl";
  Bytes bytes;
  if (record) {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    bytes.assign(p, p + KXNET_PTZ_RECORD_SIZE);
  }
  LogCall(call, login, ptzType, le::I32(bytes.data(), bytes.size(), 0), std::string(bytes.begin(), bytes.end()));
  CallScope scope(login);
  if (!scope) return 0;
  auto link = scope.Link(call);
  int result = 0;
  if (Injected(call, result)) return result;
  if (!link || !record) return 0;
  result = link->Ptz(ptzType, bytes);
  std::memcpy(record, bytes.data(), KXNET_PTZ_RECORD_SIZE);
  return result;
}

extern "C" KxHandle KxNetStartAlarmRequestInfo(KxHandle login, const AlarmSubscribeParam* param) {
  return StartAlarm(login, param, AlarmSubscription::kReport, "KxNetStartAlarmRequestInfo");
}

extern "C" int KxNetStopAlarmRequestInfo(KxHandle* subscription) {
  return StopAlarm(subscription, AlarmSubscription::kReport, "KxNetStopAlarmRequestInfo");
}

extern "C" KxHandle KxNetStartAlarmParamInfo(KxHandle login, const AlarmSubscribeParam* param) {
  return StartAlarm(login, param, AlarmSubscription::kParam, "KxNetStartAlarmParamInfo");
}

extern "C" int KxNetStopAlarmParamInfo(KxHandle* subscription) {
  return StopAlarm(subscription, AlarmSubscription::kParam, "KxNetStopAlarmParamInfo");
}

extern "C" int KxNetSendAlarmParamJson(KxHandle handle, const JsonText* text) {
  const char* call = "KxNetSendAlarmParamJson";
  bool textOk = text && text->Length <= static_cast<uint32_t>(kMaxPayload) && (text->Length == 0 || text->Text);
  std::string json = textOk && text->Length ? std::string(text->Text, text->Length) : std::string();
  LogCall(call, handle, 0, 0, json);
  int result = 0;
  if (Injected(call, result)) return result;
  auto subscription = Handles::Get().FindSubscription(handle);
  if (!textOk || !subscription || subscription->GetKind() != AlarmSubscription::kParam) return 0;
  auto connection = subscription->GetConnection();
  if (!connection) return 0;
  CallScope scope(connection->Handle());
  auto link = scope.Link(call);
  return link && link->SendAlarmJson(json) ? 1 : 0;
}

// ---- Test controls of start and end of use ----

extern "C" void KxNetTestSetInitResult(int result) { g_initResult = result; }
extern "C" int KxNetTestInitCount() { return g_initCount; }
extern "C" int KxNetTestReleaseCount() { return g_releaseCount; }
extern "C" int KxNetTestEncription() { return g_encription; }
