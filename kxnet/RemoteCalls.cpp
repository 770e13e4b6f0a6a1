// Remote tests and the remote firmware upgrade, and their test controls.
// Test records carry passwords: what was sent is kept apart from the call
// log, for the tests (KxNetTestRemoteSent).
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include "kxnet/Handles.h"
#include "kxnet/RemoteTask.h"
#include "kxnet/Tasks.h"
#include "kxnet/Calls.h"
#include "platform/Fs.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "sdk/LeBytes.h"

using namespace kxnet;

namespace {

const uint32_t kMaxTestRecord = 1u << 20;
const size_t kMaxSent = 1000;
const char* const kTestCall = "KxNetRemoteTest";
const char* const kLongTestCall = "KxNetRemoteTestEx";
const char* const kUpgradeCall = "KxNetStartRemoteUpgradeEx";

std::mutex g_sentMutex;
std::deque<KxNetTestRemoteSent> g_sent;

void Keep(KxNetTestRemoteSent sent) {
  std::lock_guard<std::mutex> lock(g_sentMutex);
  g_sent.push_back(std::move(sent));
  if (g_sent.size() > kMaxSent) g_sent.pop_front();
}

bool ValidTest(const RemoteTestParam* param) {
  return param && param->DataSize <= kMaxTestRecord && (param->DataSize == 0 || param->Data);
}

void KeepTest(const char* call, KxHandle login, const RemoteTestParam& param) {
  KxNetTestRemoteSent sent;
  sent.call = call;
  sent.login = login;
  sent.testId = param.TestType;
  sent.timeoutMs = param.TimeoutMs;
  if (param.Data) {
    const uint8_t* bytes = static_cast<const uint8_t*>(param.Data);
    sent.record.assign(bytes, bytes + param.DataSize);
  }
  Keep(std::move(sent));
}

// The device's script for a test on a logged-in login; false when none.
bool TestScript(KxHandle login, uint16_t testId, RemoteTestScript& out) {
  CallScope scope(login);
  if (!scope) return false;
  auto link = scope->Link();
  if (!link) return false;
  out = link->RemoteTest(testId);
  out.testId = testId;
  return true;
}

// Starts a test task; 0 when the login cannot take it.
KxHandle StartTest(const char* call, KxHandle login, const RemoteTestParam* param, RemoteTask::Kind kind, int* result) {
  RemoteTestScript script;
  if (!ValidTest(param) || !TestScript(login, param->TestType, script)) return 0;
  KeepTest(call, login, *param);
  if (result) *result = script.result;
  if (kind == RemoteTask::kTest && script.result != 1) return 0;  // the device did not take it
  KxHandle handle = Handles::Get().Reserve();
  auto task = std::make_shared<RemoteTask>(handle, login, kind, call);
  RemoteTasks().Put(task);
  task->RunTest(script, param->Callback, param->User);
  return handle;
}

// The 92-byte request as the 32-bit original lays it, pointers as 0.
std::vector<uint8_t> UpgradeImage(const UpgradeParam& param) {
  std::vector<uint8_t> image(92, 0);
  le::PutU32(image.data(), image.size(), 12, param.UpgradeType);
  le::PutU32(image.data(), image.size(), 16, param.Channelmask);
  le::PutU32(image.data(), image.size(), 20, param.TimeSleep);
  for (int i = 0; i < 8; ++i) le::PutU32(image.data(), image.size(), 28 + 4 * i, param.ChannelmaskEx[i]);
  return image;
}

// The firmware file through the drive mapping, as the page names it.
bool Readable(const char* path) {
  const std::optional<std::string> host = Fs::HostPath(path);
  if (!host || host->empty()) return false;
  std::ifstream file(*host, std::ios::binary);
  char byte;
  return file && file.read(&byte, 1) && file.gcount() == 1;
}

constexpr size_t kUpgradeTypeAt = 224;  // "UpgradeType" of the device information

// Whether the request upgrades channels, whose code 402 points at a progress
// record. Types 0 and 7 upgrade the device itself; so does 3 without a channel
// when the device's information asks for type 3 for itself.
bool ChannelUpgrade(const UpgradeParam& param, const Bytes& deviceInfo) {
  if (param.UpgradeType == 0 || param.UpgradeType == 7) return false;
  if (param.UpgradeType != 3) return true;
  bool masks = param.Channelmask != 0;
  for (uint32_t word : param.ChannelmaskEx) masks = masks || word != 0;
  const bool deviceType3 = deviceInfo.size() > kUpgradeTypeAt && deviceInfo[kUpgradeTypeAt] != 0;
  return masks || !deviceType3;
}

}  // namespace

int kxnet::calls::RemoteTest(KxHandle login, const RemoteTestParam* param) {
  int result = 0;
  StartTest(kTestCall, login, param, RemoteTask::kTest, &result);
  return result;
}

KxHandle kxnet::calls::RemoteTestEx(KxHandle login, const RemoteTestParam* param) {
  return StartTest(kLongTestCall, login, param, RemoteTask::kLongTest, nullptr);
}

int kxnet::calls::RemoteTestStopEx(KxHandle login, const RemoteTestParam* param, KxHandle test) {
  const char* call = "KxNetRemoteTestStopEx";
  auto task = RemoteTasks().TakeIf(test, [login](const RemoteTask& t) {
    return t.GetKind() == RemoteTask::kLongTest && (login == 0 || t.Login() == login);
  });
  if (task) task->Stop();
  // The stop request is a test of its own, answered as the device scripts it.
  StartTest(call, login, param, RemoteTask::kTest, nullptr);
  return task ? 1 : 0;
}

KxHandle kxnet::calls::StartRemoteUpgradeEx(KxHandle login, const UpgradeParam* param) {
  const char* path = param && param->FilePath ? param->FilePath : "";
  KxHandle handle = 0;
  UpgradeScript script;
  bool linked = false, channels = false;
  {
    CallScope scope(login);
    auto link = scope ? scope->Link() : nullptr;
    Bytes info;
    if (link && param) {
      script = link->Upgrade();
      channels = ChannelUpgrade(*param, link->DeviceInfo(info) ? info : Bytes());
      linked = true;
    }
  }
  if (linked) {
    KxNetTestRemoteSent sent;
    sent.call = kUpgradeCall;
    sent.login = login;
    sent.record = UpgradeImage(*param);
    sent.path = path;
    Keep(std::move(sent));
    handle = Handles::Get().Reserve();
    auto task = std::make_shared<RemoteTask>(handle, login, RemoteTask::kUpgrade, kUpgradeCall);
    RemoteTasks().Put(task);
    task->RunUpgrade(script, Readable(path), channels, param->Callback, param->User);
  }
  return handle;
}

int kxnet::calls::StopRemoteUpgrade(KxHandle* upgrade) {
  if (!upgrade) return 0;
  auto task = RemoteTasks().TakeIf(*upgrade, [](const RemoteTask& t) { return t.GetKind() == RemoteTask::kUpgrade; });
  if (!task) return 0;
  task->Stop();
  return 1;
}

std::vector<KxNetTestRemoteSent> KxNetTestRemoteSentList() {
  std::lock_guard<std::mutex> lock(g_sentMutex);
  return {g_sent.begin(), g_sent.end()};
}

extern "C" int KxNetTestRemoteTasks() { return RemoteTasks().Count(); }

namespace kxnet {
void ForgetRemoteSent() {
  std::lock_guard<std::mutex> lock(g_sentMutex);
  g_sent.clear();
}
}  // namespace kxnet
