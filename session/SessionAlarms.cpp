// Alarm subscriptions: the two a login starts, the ones the page drives, and
// their callbacks (library threads).
#include <cstring>

#include "common/Json.h"
#include "session/DeviceSession.h"

namespace {

CDeviceSession* SessionOf(void* user) { return static_cast<CDeviceSession*>(user); }

// The device's text, never read past the length the library delivered nor
// past a zero inside it.
bool ParseDeviceJson(const char* text, int length, Json::Value& out) {
  // The length is tested first, because a negative one would become a huge size in the casts
  // below.
  if (!text || length <= 0) return false;
  const void* zero = std::memchr(text, 0, static_cast<std::size_t>(length));
  std::size_t size =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : static_cast<std::size_t>(length);
  return JsonParse(std::string(text, size), out);
}

Json::Value LinkStateData(int state) {
  // Only 1 and 2 carry a link state, true and false. For other states the callbacks still post
  // their event, with null as its data.
  if (state != 1 && state != 2) return Json::Value();
  Json::Value data(Json::objectValue);
  data["ConStatus"] = state == 1;
  return data;
}

}  // namespace

// ---- The login's subscriptions ----

void CDeviceSession::StartLoginAlarmSubscriptions(const Json::Value& loginRsp) {
  const Json::Value& bits = loginRsp["ControlBitArray"];
  // A missing, empty or wrongly typed array counts as no capability, so nothing is subscribed. A
  // first word of 64 is bit 6 and starts the report subscription alone; 128 or 2048, bits 7 and
  // 11, start the parameter one.
  unsigned capability = bits.isArray() && bits.size() > 0 && bits[0].isUInt() ? bits[0].asUInt() : 0;
  KxHandle login = m_hLogin.load();
  // A handle that is already set skips the start, so a repeated call adds no second subscription.
  if ((capability & (1u << 6)) && m_hAlarmRequest == 0) {
    AlarmSubscribeParam param{};
    param.DataCallback.Report = AlarmReportCallback;
    param.LinkCallback = AlarmReportLinkCallback;
    param.User = this;
    m_hAlarmRequest = KxNetStartAlarmRequestInfo(login, &param);
    m_bAlarmRequestLive = m_hAlarmRequest != 0;
  }
  if ((capability & ((1u << 7) | (1u << 11))) && m_hAlarmParam == 0) {
    AlarmSubscribeParam param{};
    param.DataCallback.Param = AlarmParamCallback;
    param.LinkCallback = AlarmParamLinkCallback;
    param.User = this;
    m_hAlarmParam = KxNetStartAlarmParamInfo(login, &param);
    m_bAlarmParamLive = m_hAlarmParam != 0;
  }
}

void CDeviceSession::StopLoginAlarmSubscriptions() {
  KxHandle request = 0;
  KxHandle param = 0;
  {
    // The flags are read and cleared in one locked step, so that of two callers at once only one
    // gets each handle to stop.
    std::lock_guard<std::mutex> lock(m_csSubscribers);
    if (m_bAlarmRequestLive) request = m_hAlarmRequest;
    if (m_bAlarmParamLive) param = m_hAlarmParam;
    m_bAlarmRequestLive = false;
    m_bAlarmParamLive = false;
  }
  // Outside the lock: a stop waits for the callbacks, which take it.
  if (request) KxNetStopAlarmRequestInfo(&request);
  if (param) KxNetStopAlarmParamInfo(&param);
}

// ---- The page's subscriptions ----

KxHandle CDeviceSession::StartAlarmParamInfo() {
  AlarmSubscribeParam param{};
  param.DataCallback.Param = AlarmParamInfoCallback;
  param.LinkCallback = AlarmParamInfoLinkCallback;
  param.User = this;
  KxHandle handle = KxNetStartAlarmParamInfo(m_hLogin.load(), &param);
  // Only a real handle is recorded; StopAlarmParamInfo and SendAlarmParamJson later check handles
  // against this set. A failed start returns 0.
  if (handle) {
    std::lock_guard<std::mutex> lock(m_csSubscribers);
    m_pageSubscriptions.insert(handle);
  }
  return handle;
}

bool CDeviceSession::StopAlarmParamInfo(KxHandle handle) {
  {
    std::lock_guard<std::mutex> lock(m_csSubscribers);
    // Erasing comes first and decides: a handle that is foreign or already stopped is refused
    // here, and a second caller cannot stop the same one again.
    if (!m_pageSubscriptions.erase(handle)) return false;
  }
  KxNetStopAlarmParamInfo(&handle);
  return true;
}

void CDeviceSession::StopPageSubscriptions() {
  std::set<KxHandle> running;
  {
    std::lock_guard<std::mutex> lock(m_csSubscribers);
    // The swap empties the set under the lock, so a StopAlarmParamInfo running alongside finds
    // nothing to stop twice. The stops come after the lock is released, as in
    // StopLoginAlarmSubscriptions.
    running.swap(m_pageSubscriptions);
  }
  for (KxHandle handle : running) KxNetStopAlarmParamInfo(&handle);
}

bool CDeviceSession::OwnsPageSubscription(KxHandle handle) const {
  std::lock_guard<std::mutex> lock(m_csSubscribers);
  return m_pageSubscriptions.count(handle) != 0;
}

bool CDeviceSession::SendAlarmParamJson(KxHandle handle, const Json::Value& value) {
  {
    std::lock_guard<std::mutex> lock(m_csSubscribers);
    // Handle 0 stands for the login's own parameter subscription and works only while that is
    // live; other handles must be in the page's set.
    if (handle == 0) {
      if (!m_bAlarmParamLive) return false;
      handle = m_hAlarmParam;
    } else if (!m_pageSubscriptions.count(handle)) {
      return false;
    }
  }
  std::string text = JsonWrite(value);
  JsonText request{};
  // The request only points into `text`, which therefore has to live until the call returns.
  request.Text = text.c_str();
  request.Length = static_cast<std::uint32_t>(text.size());
  KxNetSendAlarmParamJson(handle, &request);
  return true;
}

// ---- Callbacks ----

void AlarmReportCallback(const char* json, int length, const std::uint8_t* reportType, void* user) {
  CDeviceSession* session = SessionOf(user);
  if (!session || !session->AlarmReport()) return;
  Json::Value report;
  // Only an object can take "ReportType"; anything else is not a report.
  if (!ParseDeviceJson(json, length, report) || !report.isObject()) return;
  // A null reportType is allowed for; the report then says 0.
  report["ReportType"] = reportType ? static_cast<int>(*reportType) : 0;
  session->PostEvent(0, 16, report);
}

void AlarmReportLinkCallback(int, void*) {}

void AlarmParamCallback(const char* json, int length, void* user) {
  CDeviceSession* session = SessionOf(user);
  Json::Value value;
  if (!session || !ParseDeviceJson(json, length, value)) return;
  session->PostEvent(0, 18, value);
}

void AlarmParamLinkCallback(int state, void* user) {
  if (CDeviceSession* session = SessionOf(user)) session->PostEvent(0, 17, LinkStateData(state));
}

// Serves the page's own subscriptions. Its events carry 143 and 20 where AlarmParamCallback posts
// 0 and 18, which keeps them apart from the login's.
void AlarmParamInfoCallback(const char* json, int length, void* user) {
  CDeviceSession* session = SessionOf(user);
  Json::Value value;
  if (!session || !ParseDeviceJson(json, length, value)) return;
  session->PostEvent(143, 20, value);
}

void AlarmParamInfoLinkCallback(int state, void* user) {
  if (CDeviceSession* session = SessionOf(user)) session->PostEvent(0, 21, LinkStateData(state));
}
