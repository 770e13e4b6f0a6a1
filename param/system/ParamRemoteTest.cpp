/*
 * Runs a device's remote tests and turns their answers into events. RunTest fills in the mail
 * account on a copy of the test data, has the record built from it, opens a route when the request
 * wants a callback and makes the one of three library calls that the request names. The answer
 * comes back on a library thread with just the route number: RemoteTestCallback hands it to
 * OnRemoteTestResult, which decodes the bytes and posts them through the route, and neither
 * touches the object that ran the test.
 */
#include "param/system/ParamRemoteTest.h"

#include <cstdlib>
#include <exception>

#include "param/system/RemoteRoutes.h"
#include "param/system/RemoteTestRecords.h"
#include "session/DeviceSession.h"
#include "session/SecureWipe.h"

namespace {

std::string Setting(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // A variable set to empty text counts as unset.
  return value && *value ? std::string(value) : std::string(fallback);
}

bool IsAuto(const Json::Value& data, const char* key) { return data[key].isString() && data[key].asString() == "Auto"; }

// Tests 412, 413 and 427: "Auto" in all three of server, account and
// password asks for the control's own mail account.
void UseMailAccount(int testId, Json::Value& data) {
  // The object check must precede the lookups: jsoncpp does not allow looking up a name in an
  // array such as [1].
  if ((testId != 412 && testId != 413 && testId != 427) || !data.isObject()) return;
  if (!IsAuto(data, "SMTP") || !IsAuto(data, "username") || !IsAuto(data, "SendEmailPW")) return;
  MailTestAccount account = ReadMailTestAccount();
  data["SMTP"] = account.host;
  data["username"] = account.sender;
  data["SendEmailPW"] = account.password;
  WipeString(account.password);
}

bool PassData(const RemoteRoute&, const void* context, Json::Value& data) {
  // The context is OnRemoteTestResult's local value, alive only until Post returns.
  data = *static_cast<const Json::Value*>(context);
  return true;
}

}  // namespace

MailTestAccount ReadMailTestAccount() {
  return {Setting("KX_TEST_MAIL_HOST", "smtp.kxnet.net"), Setting("KX_TEST_MAIL_SENDER", "devicetest@kxnet.net"),
          Setting("KX_TEST_MAIL_PASSWORD", "KxTest2019")};
}

CParamRemoteTest::CParamRemoteTest() = default;
CParamRemoteTest::~CParamRemoteTest() = default;

int CParamRemoteTest::RunTest(CDeviceSession* device, int testId, const Json::Value& data) {
  Json::Value copy = data;
  UseMailAccount(testId, copy);
  RemoteTestRequest request;
  const bool built = BuildRemoteTestRequest(testId, copy, request);
  // The record is built before the device is checked, so one with a password in it may exist here
  // though nothing is sent.
  if (!built || !device) {
    WipeBytes(request.record.data(), request.record.size());
    return -1;
  }
  const KxHandle login = device->Login();
  RemoteTestParam param{};
  param.TestType = request.testType;
  param.Data = request.record.empty() ? nullptr : request.record.data();
  param.DataSize = static_cast<uint32_t>(request.record.size());
  param.TimeoutMs = request.timeoutMs;
  std::unique_ptr<RemoteRouteHandle> route;
  if (request.withCallback) {
    // Opened before the call: the answer may come before it returns.
    route = std::make_unique<RemoteRouteHandle>(RemoteRoute{device->DeviceId(), 0});
    param.Callback = &RemoteTestCallback;
    param.User = route->User();
  }
  int result = 1;
  switch (request.call) {
    case RemoteTestRequest::kLong:
      // A new long test takes the place of the one before as far as this
      // object knows: the earlier one's answers go nowhere from now on.
      m_longRoute.reset();
      m_hTest = KxNetRemoteTestEx(login, &param);
      if (m_hTest) m_longRoute = std::move(route);
      break;
    case RemoteTestRequest::kStopLong:
      m_longRoute.reset();  // closed before the stop
      m_routes.push_back(std::move(route));
      KxNetRemoteTestStopEx(login, &param, m_hTest);
      m_hTest = 0;
      break;
    case RemoteTestRequest::kPlain:
      // Kept until the object goes, since the answer may come long after this call.
      if (route) m_routes.push_back(std::move(route));
      result = KxNetRemoteTest(login, &param);
      break;
  }
  // param.Data points into the record, so the wipe has to wait until the library call has
  // returned.
  WipeBytes(request.record.data(), request.record.size());
  return result;
}

void OnRemoteTestResult(std::uintptr_t route, int testId, const void* data, int size) {
  Json::Value decoded;
  if (!DecodeRemoteTestResult(testId, data, size, decoded)) return;
  remote_routes::Post(route, 7, testId, &PassData, &decoded);
}

void RemoteTestCallback(uint16_t testId, const void* data, int size, void* user) {
  if (!user) return;
  try {
    OnRemoteTestResult(reinterpret_cast<std::uintptr_t>(user), testId, data, size);
  } catch (const std::exception&) {
    // Nothing may unwind into the library's thread.
  }
}
