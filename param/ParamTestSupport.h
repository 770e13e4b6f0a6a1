// Test support of the parameter pages: a simulated device logged in through
// the network library, with a session shell around the login for the pages.
#pragma once
#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "common/Json.h"
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"
#include "session/DeviceSession.h"
#include "testing/PageHarness.h"
#include "testing/JsonTestSupport.h"

namespace paramtest {

// A device at 10.9.9.9:9000 with `params` (profile "params" entries).
inline Json::Value DeviceProfile(const Json::Value& params, int channels = 4) {
  Json::Value p(Json::objectValue);
  p["name"] = "param test device";
  p["address"] = "10.9.9.9";
  p["port"] = 9000;
  p["channels"] = channels;
  Json::Value admin(Json::objectValue);
  admin["user"] = "admin";
  admin["password"] = "pw";
  admin["admin"] = true;
  p["accounts"].append(admin);
  p["params"] = params;
  return p;
}

// One logged-in connection to the profile's device and a session shell that
// carries its handle, as the parameter manager hands pages.
class SimLogin {
 public:
  explicit SimLogin(const Json::Value& profile) {
    KxNetTestReset();
    if (KxNetTestAddProfile(JsonWrite(profile).c_str()) != 1) {
      ADD_FAILURE() << KxNetTestProfileError();
      return;
    }
    ConnectionParam p{};
    p.Address = "10.9.9.9";
    p.Port = 9000;
    p.UserName = "admin";
    p.Password = "pw";
    p.User = this;
    p.Fixed = 1;
    p.StatusCallback = &SimLogin::Status;
    m_login = KxNetConnectionStartEx(&p);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_status != 0; }) ||
        m_status != KXNET_STATUS_LOGGED_IN)
      ADD_FAILURE() << "no login: " << m_status;
    m_session.reset(new CDeviceSession("10.9.9.9", 9000, "admin", "pw", 1, 0, 0, 0, 0, ""), DeleteDeviceSession);
    m_session->SetSelf(m_session);
    m_session->SetLoginForTesting(m_login);
  }
  ~SimLogin() {
    if (m_login) KxNetConnectionStop(&m_login);
    KxNetTestReset();
  }
  KxHandle Login() const { return m_login; }
  CDeviceSession* Session() const { return m_session.get(); }
  // A page call on the session, as the manager makes one for each request.
  PageCall Call() const { return PageCall(*m_session); }
  const std::shared_ptr<CDeviceSession>& Shared() const { return m_session; }

 private:
  static void Status(int32_t status, void* user) {
    auto* self = static_cast<SimLogin*>(user);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    if (!self->m_status) self->m_status = status;
    self->m_cv.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_cv;
  int m_status = 0;
  KxHandle m_login = 0;
  std::shared_ptr<CDeviceSession> m_session;
};

inline Json::Value ParseJson(const std::string& text) {
  Json::Value v;
  JsonParse(text, v);
  return v;
}

// Logs the page's control in to the device of DeviceProfile and waits for
// the login event; use with ASSERT_NO_FATAL_FAILURE.
inline void LogInThroughControl(PageHarness& page) {
  ASSERT_NE(page.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":9000,"UserName":"admin",
                            "Password":"pw","Lan":1}})"),
            std::nullopt);
  ASSERT_TRUE(page.WaitEventContaining("\"SubType\":101"));
}

// A read's answer as the web page receives it in "ParamData", as text: the
// value written by the one writer, or the word ("err", "no_right", "suc").
inline std::string Text(PageAnswer answer) {
  const bool ok = answer.Ok();
  Json::Value data = std::move(answer).ParamData();
  return ok ? JsonWrite(data) : data.asString();
}

// A page of the registry, as the manager creates it. Table pages have no
// class of their own.
inline std::unique_ptr<CTablePage> NewTablePage(int pageId) {
  std::unique_ptr<CParamBase> page = CPageRegistry::Global().Create(pageId);
  auto* table = dynamic_cast<CTablePage*>(page.get());
  if (!table) {
    ADD_FAILURE() << "no table page " << pageId;
    return nullptr;
  }
  page.release();
  return std::unique_ptr<CTablePage>(table);
}

}  // namespace paramtest
