// The remote-test object of a control: runs one of the device's built-in
// tests for "MainType" 41 and turns its answer into the event
// {"MainType":7,"SubType":test id,"Data":...} of the device it was run on.
//
// Every test started gets its own route (param/system/RemoteRoutes.h) that
// names the device by DeviceID; the answer goes to the session found under
// it when it arrives. Deleting the object closes its routes and stops
// nothing: a long test still running answers no one.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/KxNet.h"

class CDeviceSession;
class RemoteRouteHandle;

class CParamRemoteTest {
 public:
  CParamRemoteTest();
  // Closes the routes; stops nothing.
  virtual ~CParamRemoteTest();
  CParamRemoteTest(const CParamRemoteTest&) = delete;
  CParamRemoteTest& operator=(const CParamRemoteTest&) = delete;

  // Runs test `testId` on `device` ("MainType" 41). -1: no device, or a
  // value of the test data that its field cannot take (nothing is sent); 1
  // after a long test was started or stopped; else what the library answered.
  int RunTest(CDeviceSession* device, int testId, const Json::Value& data);

  KxHandle m_hTest = 0;  // the running long test; 0 once stopped

 private:
  std::unique_ptr<RemoteRouteHandle> m_longRoute;            // the running long test's route
  std::vector<std::unique_ptr<RemoteRouteHandle>> m_routes;  // the ordinary tests' routes
};

// The library's answer on one of its threads; `route` is the user word.
void OnRemoteTestResult(std::uintptr_t route, int testId, const void* data, int size);
void RemoteTestCallback(uint16_t testId, const void* data, int size, void* user);

// The mail account that tests 412, 413 and 427 use when the page names its
// server, account and password "Auto": the settings KX_TEST_MAIL_HOST,
// KX_TEST_MAIL_SENDER and KX_TEST_MAIL_PASSWORD, defaults built in. Never
// logged.
struct MailTestAccount {
  std::string host, sender, password;
};
MailTestAccount ReadMailTestAccount();
