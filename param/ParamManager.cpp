#include "param/ParamManager.h"

#include "common/Json.h"
#include "param/PageRegistry.h"
#include "param/ParamBase.h"
#include "param/UserWait.h"
#include "session/CurrentDevice.h"
#include "session/DeviceSession.h"

namespace {
constexpr int kMainTypeParamAnswer = 5;
constexpr int kSubTypeGetAnswer = 34;
constexpr int kSubTypeSetAnswer = 35;
constexpr int kSubTypePassword = 800;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

void CParamManager::PageLock::lock() {
  std::unique_lock lock(m_mu);
  m_cv.wait(lock, [&] { return !m_held; });
  m_held = true;
}

void CParamManager::PageLock::unlock() {
  {
    std::lock_guard lock(m_mu);
    m_held = false;
  }
  m_cv.notify_all();
}

bool CParamManager::PageLock::LockUnless(const std::atomic<bool>& giveUp) {
  std::unique_lock lock(m_mu);
  m_cv.wait(lock, [&] { return !m_held || giveUp.load(); });
  if (m_held) return false;
  m_held = true;
  return true;
}

void CParamManager::PageLock::Wake() {
  // Under the mutex: a waiter between its look at the flag and its wait
  // still gets the notification.
  { std::lock_guard lock(m_mu); }
  m_cv.notify_all();
}

CParamManager::CParamManager(CCurrentDevice* current, AnswerSink sink) : m_pCurrent(current), m_sink(std::move(sink)) {}

CParamManager::~CParamManager() {
  // A request in progress finishes first; its device call is not cut short,
  // but a dialog it waits for ends as a Cancel: no person holds the
  // teardown. What still waits is dropped.
  m_stopping.request_stop();
  m_queue.Stop();
  m_Pages.clear();
}

void CParamManager::CreatePages() {
  for (const CPageRegistry::Entry& entry : CPageRegistry::Global().Entries())
    if (auto page = CPageRegistry::Global().Create(entry.pageId)) AddPage(entry.pageId, std::move(page));
}

void CParamManager::AddPage(int pageId, std::unique_ptr<CParamBase> page) {
  std::lock_guard lock(m_csPages);
  m_Pages[pageId] = std::move(page);
}

CParamBase* CParamManager::Page(int pageId) const {
  std::lock_guard lock(m_csPages);
  auto it = m_Pages.find(pageId);
  return it == m_Pages.end() ? nullptr : it->second.get();
}

std::size_t CParamManager::PageCount() const {
  std::lock_guard lock(m_csPages);
  return m_Pages.size();
}

bool CParamManager::AddTask(int page, int type, int subType, const Json::Value& param) {
  ParamTask task;
  task.Page = page;
  task.Type = type;
  task.SubType = subType;
  task.Param = param;
  // A page that floods the queue loses what waits: newer requests win.
  return m_queue.Push(std::move(task));
}

std::shared_ptr<CDeviceSession> CParamManager::LeaseDevice() const {
  return m_pCurrent ? m_pCurrent->Lease() : nullptr;
}

PageAnswer CParamManager::GetParam(int page, const Json::Value& param, int subType) {
  std::lock_guard lock(m_csPages);
  auto device = LeaseDevice();
  return GetParamLocked(device.get(), page, param, subType);
}

int CParamManager::SetParam(int page, const std::string& text, int subType) {
  // "null", text that is no JSON and JSON null all leave nothing to write.
  Json::Value param;
  if (subType != kSubTypePassword) JsonParse(text, param);
  // This runs on the user-interface thread, which never waits behind a
  // dialog that the worker shows.
  if (!m_csPages.LockUnless(m_waitingForUser)) return ParamResultFailed;
  std::lock_guard lock(m_csPages, std::adopt_lock);
  auto device = LeaseDevice();
  return SetParamLocked(device.get(), page, subType, param, text);
}

PageAnswer CParamManager::GetParamLocked(CDeviceSession* device, int pageId, const Json::Value& param, int subType,
                                         bool forEvent) {
  auto it = m_Pages.find(pageId);
  if (it == m_Pages.end() || !device) return PageStatus::Err;
  CParamBase* page = it->second.get();
  // The page sees the leased device for this call only.
  const PageCall call(*device);
  if (subType == 1000) return forEvent ? page->QueryForEvent(call) : page->Query(call, 0);
  if (subType == 900) return page->QueryJson(call, param);
  if (subType == 1200) return page->Query(call, 1);
  if (subType == 1100) return page->Search(call);
  if (subType == 1300) return page->GetJson(call);
  if (InRange(subType, 300, 427)) return page->QueryChannelEx(call, subType);
  if (InRange(subType, 0, 127)) return page->QueryChannel(call, subType);
  return PageStatus::Err;
}

int CParamManager::SetParamLocked(CDeviceSession* device, int pageId, int subType, const Json::Value& param,
                                  const std::string& password) {
  auto it = m_Pages.find(pageId);
  if (it == m_Pages.end() || !device) return ParamResultFailed;
  CParamBase* page = it->second.get();
  const PageCall call(*device);
  if (subType == 2000) return page->Set(call, param);
  if (subType == kSubTypePassword) return page->SetPassword(call, password);
  if (InRange(subType, 0, 127)) return page->SetChannel(call, subType, param);
  return ParamResultFailed;
}

void CParamManager::ServeTask(ParamTask& task) {
  UserWait::BindThread(
      &m_waitingForUser, [this] { m_csPages.Wake(); }, m_stopping.get_token());
  std::lock_guard lock(m_csPages);
  // The lease keeps the session alive until its answer has been handed on.
  auto device = LeaseDevice();
  Json::Value paramData;
  if (task.Type) {
    // A queued password write takes the text of its "Param".
    std::string password = task.SubType == kSubTypePassword ? JsonWrite(task.Param) : std::string();
    paramData = Json::Value(Json::objectValue);
    paramData["result"] = SetParamLocked(device.get(), task.Page, task.SubType, task.Param, password);
  } else if (!m_sink) {
    // "no_right" travels as a word too: the page would otherwise wait forever.
    // The answer is written once, into the event's text, a large list of
    // records straight from the records.
    PageAnswer answer = GetParamLocked(device.get(), task.Page, task.Param, task.SubType, true);
    if (!device) return;
    device->PostEventData(
        kSubTypeGetAnswer, kMainTypeParamAnswer,
        "{\"Page\":" + std::to_string(task.Page) + ",\"ParamData\":" + std::move(answer).ParamDataText() + "}");
    return;
  } else {
    paramData = GetParamLocked(device.get(), task.Page, task.Param, task.SubType).ParamData();
  }
  if (!device) return;  // no device: the request gets no answer
  // The answer is written to text once, with the whole event.
  Json::Value data(Json::objectValue);
  data["Page"] = task.Page;
  data["ParamData"] = std::move(paramData);
  const int subType = task.Type ? kSubTypeSetAnswer : kSubTypeGetAnswer;
  if (m_sink) m_sink(*device, subType, std::move(data));
  else device->PostEvent(subType, kMainTypeParamAnswer, std::move(data));
}
