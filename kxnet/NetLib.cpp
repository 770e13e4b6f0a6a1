// Start and end of use, connections, device information, commands, PTZ and
// alarm subscriptions.
#include <atomic>
#include <cstring>
#include <string>
#include "kxnet/Calls.h"
#include "kxnet/Handles.h"
#include "kxnet/Tasks.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {
std::atomic<int> g_encription{0};

// A std::string must not be built from a null pointer, so a null name or password becomes an empty
// one.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Returns the handle without looking at how Start went: a nonzero handle does not mean that the
// login succeeded.
KxHandle StartConnection(ConnectionConfig config) {
  KxHandle handle = Handles::Get().Reserve();
  auto connection = std::make_shared<Connection>(handle, std::move(config), ActiveDeviceModel());
  // In the table before the first callback can ask for it.
  Handles::Get().Put(handle, connection);
  connection->Start();
  return handle;
}

// Refuses before a handle is reserved: without a parameter block, on an unknown or stopped login,
// and on a connection made only to save a password. The subscription is in the table before it is
// attached, so its handle can already be looked up when the connection first learns of it.
KxHandle StartAlarm(KxHandle login, const AlarmSubscribeParam* param, AlarmSubscription::Kind kind) {
  auto connection = Handles::Get().FindConnection(login);
  if (!param || !connection || connection->IsSavePassword() || connection->Stopped()) return 0;
  KxHandle handle = Handles::Get().Reserve();
  auto subscription = std::make_shared<AlarmSubscription>(handle, kind, *param, connection);
  Handles::Get().Put(handle, subscription);
  connection->Attach(subscription);
  return handle;
}

// The kind is checked on a lookup that leaves the table alone, so a handle of the other kind gives
// 0 and its subscription runs on. Only then is it taken out, and the thread that gets it does the
// stopping. The caller's handle variable is read but not cleared.
int StopAlarm(KxHandle* handle, AlarmSubscription::Kind kind) {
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

int kxnet::calls::Init() {
  ActiveDeviceModel();  // loads the device profiles now rather than at the first login
  return 1;
}

// Tasks are stopped before the handle table, as they run on logins that the table holds.
int kxnet::calls::Release() {
  StopAllTasks();
  Handles::Get().StopAll();
  return 1;
}

int kxnet::calls::SetEncription(int enable) {
  g_encription = enable;
  return 1;
}

KxHandle kxnet::calls::ConnectionStartEx(const ConnectionParam* param) {
  // A null user name or password passes and is sent on as empty text; only the address is
  // required.
  if (!param || !param->Address || param->Port > 65535) return 0;
  ConnectionConfig config;
  config.login.address = param->Address;
  config.login.port = param->Port;
  config.login.user = Text(param->UserName);
  config.login.password = Text(param->Password);
  config.autoReconnect = param->AutoReconnect != 0;
  config.onMessage = param->MessageCallback;
  config.onStatus = param->StatusCallback;
  config.user = param->User;
  return StartConnection(std::move(config));
}

KxHandle kxnet::calls::StartSavePasword(const SavePasswordParam* param) {
  if (!param || !param->Address || param->Port > 65535 || !param->Block ||
      param->BlockSize != KXNET_PASSWORD_BLOCK_SIZE)
    return 0;
  ConnectionConfig config;
  config.savePassword = true;
  config.login.address = param->Address;
  config.login.port = param->Port;
  const uint8_t* block = static_cast<const uint8_t*>(param->Block);
  // The block is copied into the config, so the connection does not depend on the caller's buffer
  // after this returns.
  config.passwordBlock.assign(block, block + param->BlockSize);
  config.onStatus = param->StatusCallback;
  config.user = param->User;
  return StartConnection(std::move(config));
}

int kxnet::calls::ConnectionStop(KxHandle* login) {
  if (!login) return 0;
  // Taking the connection out of the table first means that a second stop of the same handle finds
  // nothing and returns 0. The shared pointer held here keeps the object alive for the Handle()
  // call after Stop.
  auto connection = Handles::Get().TakeConnection(*login);
  if (!connection) return 0;
  connection->Stop();
  // Queries, previews and the other tasks started on the login end with it.
  StopTasksOfLogin(connection->Handle());
  return 1;
}

int kxnet::calls::SetAutoReconect(KxHandle login, int enable) {
  CallScope scope(login);
  if (!scope) return 0;
  scope->SetAutoReconnect(enable != 0);
  return 1;
}

int kxnet::calls::GetDevInfo(KxHandle login, void* info, int size) {
  CallScope scope(login);
  auto link = scope.Link();
  // The caller's buffer may be larger than the record, but the record itself must have exactly the
  // expected size. On any failure the buffer is left as it was.
  if (!link || !info || size < KXNET_DEVICE_INFO_SIZE) return 0;
  Bytes record;
  if (!link->DeviceInfo(record) || record.size() != KXNET_DEVICE_INFO_SIZE) return 0;
  std::memcpy(info, record.data(), record.size());
  return 1;
}

int kxnet::calls::SimpleCmd(KxHandle login, const SimpleCmdParam* param) {
  // The size is checked before the payload is built from it, as a negative one would put the end
  // pointer before the start. A size of 0 is allowed with null data and gives an empty payload.
  if (!param || param->DataSize < 0 || param->DataSize > calls::kMaxPayload || (param->DataSize > 0 && !param->Data))
    return 0;
  const uint8_t* data = static_cast<const uint8_t*>(param->Data);
  Bytes payload(data, data + param->DataSize);
  CallScope scope(login);
  auto link = scope.Link();
  return link && link->Command(param->CmdMainType, param->CmdSubType, payload) ? 1 : 0;
}

// The record goes both ways: its bytes are copied in, handed to Ptz, and copied back whatever the
// result. No size is passed, so the caller must provide KXNET_PTZ_RECORD_SIZE bytes that can be
// read and written.
int kxnet::calls::PTZControl(KxHandle login, uint32_t ptzType, void* record) {
  CallScope scope(login);
  auto link = scope.Link();
  if (!link || !record) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(record);
  Bytes bytes(p, p + KXNET_PTZ_RECORD_SIZE);
  int result = link->Ptz(ptzType, bytes);
  std::memcpy(record, bytes.data(), KXNET_PTZ_RECORD_SIZE);
  return result;
}

KxHandle kxnet::calls::StartAlarmRequestInfo(KxHandle login, const AlarmSubscribeParam* param) {
  return StartAlarm(login, param, AlarmSubscription::kReport);
}

int kxnet::calls::StopAlarmRequestInfo(KxHandle* subscription) {
  return StopAlarm(subscription, AlarmSubscription::kReport);
}

KxHandle kxnet::calls::StartAlarmParamInfo(KxHandle login, const AlarmSubscribeParam* param) {
  return StartAlarm(login, param, AlarmSubscription::kParam);
}

int kxnet::calls::StopAlarmParamInfo(KxHandle* subscription) {
  return StopAlarm(subscription, AlarmSubscription::kParam);
}

// The text is taken by its length and needs no terminating zero; a length of 0 sends an empty
// string. Only a handle from StartAlarmParamInfo is accepted, and the text goes out over the login
// that the subscription belongs to.
int kxnet::calls::SendAlarmParamJson(KxHandle handle, const JsonText* text) {
  if (!text || text->Length > static_cast<uint32_t>(calls::kMaxPayload) || (text->Length > 0 && !text->Text)) return 0;
  std::string json = text->Length ? std::string(text->Text, text->Length) : std::string();
  auto subscription = Handles::Get().FindSubscription(handle);
  if (!subscription || subscription->GetKind() != AlarmSubscription::kParam) return 0;
  auto connection = subscription->GetConnection();
  if (!connection) return 0;
  CallScope scope(connection->Handle());
  auto link = scope.Link();
  return link && link->SendAlarmJson(json) ? 1 : 0;
}

extern "C" int KxNetTestEncription() { return g_encription; }
