// Device parameters the device keeps as JSON: the request's text goes to the
// device as written, and the device's JSON comes back. An "Async" write
// answers at once (-1 started, -2 not started, -3 one still pending) and the
// device's answer arrives later as a write answer event of the session the
// write went to.
//
// A pending write is an open route: opened before the start call, so an
// answer that comes before the start returns still ends it, and closed by the
// answer. The library's callback carries the route number, never the page.
// A write stops waiting when the page's device or login changed, when that
// session is gone, or after KX_JSON_WRITE_TIMEOUT_MS; its route then closes,
// and an answer that still comes is dropped.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>

#include "common/Json.h"
#include "common/Routes.h"
#include "param/PageRegistry.h"
#include "param/ParamBase.h"
#include "param/TablePage.h"
#include "platform/Clock.h"
#include "session/DeviceSession.h"

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kParamType = 429;
constexpr int kPageId = 429;
constexpr int kWriteAnswer = 35, kParamAnswer = 5;
constexpr long kDefaultTimeoutMs = 30000;
constexpr char kParseErr[] = "JsonPage json parse err.";

enum { kAsyncStarted = -1, kAsyncNotStarted = -2, kAsyncPending = -3 };

std::chrono::milliseconds WriteTimeout() {
  const char* text = std::getenv("KX_JSON_WRITE_TIMEOUT_MS");
  char* end = nullptr;
  long ms = text ? std::strtol(text, &end, 10) : 0;
  if (!text || end == text || *end || ms <= 0) ms = kDefaultTimeoutMs;
  return std::chrono::milliseconds(ms);
}

// One asynchronous write: where its answer goes, and where and when it
// started. The page owns it; its route leads the answer to it.
struct PendingWrite {
  std::weak_ptr<CDeviceSession> session;  // the session the write went to
  PageSource on;
  ClockTime since;  // by the process clock, which tests may step
  std::uintptr_t route = 0;
};

Routes<PendingWrite>& WriteRoutes() {
  // Never destroyed: a control may go during exit handlers, after
  // function-local statics are gone, and still close its routes.
  static auto* routes = new Routes<PendingWrite>();
  return *routes;
}

class JsonPage : public CParamBase {
 public:
  JsonPage() = default;
  ~JsonPage() override { EndWrite(); }

  using CParamBase::QueryJson;
  using CParamBase::Set;
  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override;
  int Set(const PageCall& call, const Json::Value& param) override;

  static void QueryJsonCallback(const char* text, int, void* user);
  static void SetJsonCallback(int, const char* text, int, void* user);

 private:
  // Whether the last asynchronous write, on the call's device and login,
  // still waits; ends it when not.
  bool Pending(const PageCall& call);
  // Closes the write's route (an answer that still comes is dropped).
  void EndWrite();

  std::string m_strAnswer;
  bool m_bAnswered = false;
  std::unique_ptr<PendingWrite> m_write;  // the last asynchronous write
};

void JsonPage::QueryJsonCallback(const char* text, int, void* user) {
  if (!user) return;
  auto* page = static_cast<JsonPage*>(user);
  page->m_strAnswer = text ? text : "";
  page->m_bAnswered = true;
}

PageAnswer JsonPage::QueryJson(const PageCall& call, const Json::Value& request) {
  m_strAnswer.clear();
  m_bAnswered = false;
  if (request.isNull()) return PageStatus::Err;
  // The device gets the text as the page's request was written, line feed and all.
  const std::string text = JsonWrite(request);
  ParamJsonRequest r{};
  r.ParamType = kParamType;
  r.JsonText = text.c_str();
  r.JsonLength = static_cast<uint32_t>(text.size());
  r.Callback = &JsonPage::QueryJsonCallback;
  r.User = this;
  KxNetQueryParamJson(call.Login(), &r);
  Json::Value answer;
  if (!m_bAnswered || !JsonParse(m_strAnswer, answer)) return PageStatus::Err;
  return answer;
}

void JsonPage::EndWrite() {
  if (!m_write) return;
  WriteRoutes().Close(m_write->route);
  m_write.reset();
}

bool JsonPage::Pending(const PageCall& call) {
  if (!m_write) return false;
  // The answer closes the route; a session gone or left takes no answer.
  const bool open = WriteRoutes().Reach(m_write->route, [](PendingWrite&) {});
  if (open && !m_write->session.expired() && m_write->on == call.Source() && ::Now() - m_write->since < WriteTimeout())
    return true;
  EndWrite();
  return false;
}

int JsonPage::Set(const PageCall& call, const Json::Value& param) {
  if (Pending(call)) return kAsyncPending;
  bool async = false;
  if (param.isNull() || !pf::TakeBool(JsonMember(param, "Async"), async)) return ParamResultFailed;
  const std::string text = JsonWrite(param);
  ParamJsonSetRequest r{};
  r.ParamType = kParamType;
  r.JsonText = text.c_str();
  r.JsonLength = static_cast<uint32_t>(text.size());
  r.Callback = &JsonPage::SetJsonCallback;
  if (!async) return KxNetSetParamJson(call.Login(), &r) ? ParamResultDone : ParamResultFailed;
  r.Async = 1;
  // Open before the start: the answer may come before the start returns.
  m_write = std::make_unique<PendingWrite>();
  m_write->session = call.Device().Self();
  m_write->on = call.Source();
  m_write->since = ::Now();
  m_write->route = WriteRoutes().Open(m_write.get());
  r.User = reinterpret_cast<void*>(m_write->route);
  if (KxNetAsyncStartSetParamJson(call.Login(), &r)) return kAsyncStarted;
  EndWrite();
  return kAsyncNotStarted;
}

// The device's answer, on a library thread: once, to the session the write
// went to; the page itself is never touched.
void JsonPage::SetJsonCallback(int, const char* text, int, void* user) {
  if (!user) return;
  try {
    Json::Value answer;
    Json::Value data(Json::objectValue);
    if (JsonParse(text ? std::string(text) : std::string(), answer) && answer.isObject()) {
      answer["result"] = JsonMember(JsonMember(answer, "data"), "result");
      data["ParamData"] = std::move(answer);
    } else {
      data["ParamData"] = kParseErr;
    }
    data["Page"] = kPageId;
    const auto route = reinterpret_cast<std::uintptr_t>(user);
    std::shared_ptr<CDeviceSession> session;  // released after the route's lease
    WriteRoutes().Reach(route, [&](PendingWrite& write) {
      session = write.session.lock();
      if (session) session->PostEvent(kWriteAnswer, kParamAnswer, std::move(data));
    });
    WriteRoutes().Close(route);  // answered: the next write may start
  } catch (const std::exception&) {
    // Nothing may unwind into the library's thread.
  }
}

KX_REGISTER_PAGE(429, JsonPage);
}  // namespace KX_FILE_ID
}  // namespace
