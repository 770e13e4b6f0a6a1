// Shared by the session tests: simulated devices built in code, logins
// through the page and waits on the events that follow.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Json.h"
#include "sdk/KxNetTest.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "testing/Eventually.h"
#include "testing/PageHarness.h"
#include "testing/JsonTestSupport.h"

namespace sessiontest {

inline constexpr int kPort = 7100;

// A device at 10.9.0.<n>:7100 with one admin account "admin"/"pw-<n>".
inline std::string DeviceAddress(int n) { return "10.9.0." + std::to_string(n); }
inline std::string DevicePassword(int n) { return "pw-" + std::to_string(n); }

// Adds a device; `extra` is merged into the profile (e.g. "deviceInfo").
inline void AddDevice(int n, int kind, const Json::Value& extra = Json::Value()) {
  Json::Value profile(Json::objectValue);
  profile["name"] = "test device " + std::to_string(n);
  profile["address"] = DeviceAddress(n);
  profile["port"] = kPort;
  profile["kind"] = kind;
  profile["channels"] = 4;
  Json::Value account(Json::objectValue);
  account["user"] = "admin";
  account["password"] = DevicePassword(n);
  account["admin"] = true;
  profile["accounts"].append(account);
  if (extra.isObject())
    for (const std::string& key : extra.getMemberNames()) profile[key] = extra[key];
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(profile).c_str()), 1) << KxNetTestProfileError();
}

inline std::string LoginCommand(int n, const std::string& more = "") {
  return R"({"MainType":3,"Data":{"IP":")" + DeviceAddress(n) + R"(","Port":)" + std::to_string(kPort) +
         R"(,"UserName":"admin","Password":")" + DevicePassword(n) + R"(","Lan":0)" + more + "}}";
}

// The DeviceID of a login answer, 0 when it has none.
inline int DeviceIdOf(const std::optional<std::string>& answer) {
  if (!answer) return 0;
  Json::Value v = Parse(*answer);
  if (!v.isObject() || !v["Data"].isObject()) return 0;
  return v["Data"]["DeviceID"].asInt();
}

// Events of the page that are {"MainType":main,"SubType":sub}.
inline std::vector<Json::Value> EventsOf(PageHarness& page, int main, int sub) {
  std::vector<Json::Value> found;
  for (const FiredEvent& e : page.Events()) {
    Json::Value v = Parse(e.text);
    if (v.isObject() && v["MainType"] == main && v["SubType"] == sub) found.push_back(v);
  }
  return found;
}

// Pumps until the page has seen `count` such events; the last of them.
inline Json::Value WaitFor(PageHarness& page, int main, int sub, size_t count = 1,
                           std::chrono::milliseconds timeout = kEventuallyGuard) {
  auto event = page.WaitEvent([&](const FiredEvent&) { return EventsOf(page, main, sub).size() >= count; }, timeout);
  if (!event) return Json::Value();
  return EventsOf(page, main, sub)[count - 1];
}

inline CDeviceSession* Session(int id) { return GetDeviceSessionMap()->Find(id); }

inline KxHandle LoginHandle(int id) {
  CDeviceSession* s = Session(id);
  return s ? s->Login() : 0;
}

// Calls of one name since the last reset, optionally on one handle.
inline std::vector<KxNetTestCall> Calls(const std::string& name, KxHandle handle = 0) {
  std::vector<KxNetTestCall> found;
  for (const KxNetTestCall& c : KxNetTestCalls())
    if (c.name == name && (handle == 0 || c.handle == handle)) found.push_back(c);
  return found;
}

// Every test starts and ends with no session and a fresh library.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetDeviceSessionMap()->StopAll();
    KxNetTestReset();
    KxNetTestSetReconnectDelay(10);
  }
  void TearDown() override {
    GetDeviceSessionMap()->StopAll();
    EXPECT_EQ(KxNetTestOpenHandles(), 0);
    KxNetTestReset();
  }
};

}  // namespace sessiontest
