// The test API: drives the simulated devices and the library's test hooks.
#include <mutex>
#include <string>
#include "kxnet/AsyncQuery.h"
#include "kxnet/Download.h"
#include "kxnet/Handles.h"
#include "kxnet/RemoteTask.h"
#include "kxnet/SimTalk.h"
#include "kxnet/SimWorld.h"
#include "kxnet/Tasks.h"
#include "kxnet/TestHooks.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {
// Guards g_profileError, which is empty after a profile was added and holds the reason after a
// failure.
std::mutex g_errorMutex;
std::string g_profileError;

// Lets the C entry points take a null string, which counts as an empty one.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }
}  // namespace

// The profile is added before the lock is taken, so the lock covers only the exchange of the error
// text. A null text never reaches SimWorld and gets an error of its own.
extern "C" int KxNetTestAddProfile(const char* json) {
  std::string error;
  bool ok = json && SimWorld::Instance().AddProfile(json, error);
  if (!json) error = "no profile text";
  std::lock_guard<std::mutex> lock(g_errorMutex);
  g_profileError = ok ? std::string() : error;
  return ok ? 1 : 0;
}

extern "C" const char* KxNetTestProfileError() {
  // Stable until the next KxNetTestAddProfile.
  std::lock_guard<std::mutex> lock(g_errorMutex);
  return g_profileError.c_str();
}

// A negative port is refused before the cast, which would turn -1 into 4294967295.
extern "C" int KxNetTestRemoveProfile(const char* address, int port) {
  return port >= 0 && SimWorld::Instance().RemoveProfile(Text(address), static_cast<uint32_t>(port)) ? 1 : 0;
}

extern "C" int KxNetTestSetDeviceOnline(const char* address, int port, int online, int status) {
  if (port < 0) return 0;
  auto device = SimWorld::Instance().Find(Text(address), static_cast<uint32_t>(port));
  if (!device) return 0;
  device->SetOnline(online != 0, status);
  return 1;
}

// Tasks stop first, while the logins they were started on are still there, and the handles follow.
// Hooks and device profiles are reset last, so that running work does not see them change
// underneath it.
extern "C" void KxNetTestReset() {
  StopAllTasks();
  SetAsyncQueryReply(AsyncQueryReply());
  KxNetTestSetAsyncSetReply(nullptr, 0);
  ForgetRemoteSent();
  ForgetTalksHeard();
  ForgetDownloadFault();
  Handles::Get().StopAll();
  TestHooks::Get().Reset();
  SimWorld::Instance().ResetProfiles();
}

// Leaves the record count at -1, which means a plain result. Each injection serves one call;
// several for the same name are used in the order they were made.
extern "C" void KxNetTestInjectResult(const char* call, int result) {
  TestHooks::Injection injection;
  injection.result = result;
  TestHooks::Get().Inject(Text(call), injection);
}

// A negative count becomes 0, since below zero would mean a plain result: -5 delivers no records
// and then answers `result`.
extern "C" void KxNetTestInjectPartial(const char* call, int records, int result) {
  TestHooks::Injection injection;
  injection.result = result;
  injection.records = records < 0 ? 0 : records;
  TestHooks::Get().Inject(Text(call), injection);
}

// The code has to fit 16 bits, as the cast would turn 65536 into 0. A null payload is accepted
// only with length 0 and gives an empty message.
extern "C" int KxNetTestPushMessage(KxHandle login, int code, const void* payload, int length) {
  auto connection = Handles::Get().FindConnection(login);
  if (!connection || !connection->LoggedIn() || code < 0 || code > 65535 || length < 0 || (length > 0 && !payload))
    return 0;
  const uint8_t* p = static_cast<const uint8_t*>(payload);
  connection->OnDeviceMessage(static_cast<uint16_t>(code), Bytes(p, p + length), 0);
  return 1;
}

// Answers 0 without a report when the login is unknown or not logged in, or when the text is null.
extern "C" int KxNetTestPushAlarmReport(KxHandle login, const char* json, int reportType) {
  auto connection = Handles::Get().FindConnection(login);
  if (!connection || !connection->LoggedIn() || !json) return 0;
  connection->OnAlarmReport(json, static_cast<uint8_t>(reportType), 0);
  return 1;
}

extern "C" int KxNetTestPushAlarmParam(KxHandle login, const char* json) {
  auto connection = Handles::Get().FindConnection(login);
  if (!connection || !connection->LoggedIn() || !json) return 0;
  connection->OnAlarmParam(json, 0);
  return 1;
}

extern "C" int KxNetTestDropLink(KxHandle login, int status) {
  auto connection = Handles::Get().FindConnection(login);
  return connection && connection->DropLink(status) ? 1 : 0;
}

// Answers 1 for any known login, whether or not its link was down, while KxNetTestDropLink passes
// on whether the drop took place.
extern "C" int KxNetTestRestoreLink(KxHandle login) {
  auto connection = Handles::Get().FindConnection(login);
  if (!connection) return 0;
  connection->RestoreLink();
  return 1;
}

// 0 stands both for an unknown handle and for a connection that is not logged in.
extern "C" int KxNetTestIsLoggedIn(KxHandle login) {
  auto connection = Handles::Get().FindConnection(login);
  return connection && connection->LoggedIn() ? 1 : 0;
}

extern "C" KxHandle KxNetTestLoginTo(const char* address, int port) {
  return port < 0 ? 0 : Handles::Get().NewestLoginTo(Text(address), static_cast<uint32_t>(port));
}

// A negative delay counts as 0. The value holds until it is set again or KxNetTestReset puts back
// 1000 ms.
extern "C" void KxNetTestSetReconnectDelay(int milliseconds) {
  TestHooks::Get().reconnectMs = milliseconds < 0 ? 0 : milliseconds;
}

extern "C" void KxNetTestSetEarlyReplies(int on) { TestHooks::Get().earlyReplies = on != 0; }

// A hold is a state, not a count: holding a call twice still takes a single unhold to release it.
extern "C" void KxNetTestHold(const char* call) { TestHooks::Get().SetHold(Text(call), true); }
extern "C" void KxNetTestUnhold(const char* call) { TestHooks::Get().SetHold(Text(call), false); }
// Counts the replies waiting at the hold now, so a test can tell that one has arrived there before
// it cancels or releases it.
extern "C" int KxNetTestHeldCount(const char* call) { return TestHooks::Get().HeldCount(Text(call)); }
extern "C" int KxNetTestCallCount(const char* call) { return TestHooks::Get().CallCount(Text(call)); }
// Adds the tables of queries, previews and talks to the handle count. The tables of record plays,
// remote tasks and downloads are not added.
extern "C" int KxNetTestOpenHandles() {
  return Handles::Get().Count() + AsyncQueries().Count() + Previews().Count() + Talks().Count();
}

// Returns a copy taken under the hooks' lock, so calls made later do not change it.
std::vector<KxNetTestCall> KxNetTestCalls() { return TestHooks::Get().Calls(); }
std::vector<KxNetTestWrite> KxNetTestWrites() { return TestHooks::Get().Writes(); }

// Negative numbers are refused before the casts to unsigned types, where they would become huge
// ones.
bool KxNetTestStoredRecord(const std::string& address, int port, uint32_t paramType, int index, bool whole,
                           std::vector<uint8_t>& out) {
  if (port < 0 || index < 0) return false;
  auto device = SimWorld::Instance().Find(address, static_cast<uint32_t>(port));
  return device && device->Record(paramType, static_cast<size_t>(index), whole, out);
}
