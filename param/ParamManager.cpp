#include "param/ParamManager.h"

#include "common/Json.h"
#include "param/PageRegistry.h"
#include "param/ParamBase.h"
#include "session/CurrentDevice.h"
#include "session/DeviceSession.h"

namespace {
constexpr int kMainTypeParamAnswer = 5;
constexpr int kSubTypeGetAnswer = 34;
constexpr int kSubTypeSetAnswer = 35;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
}  // namespace

CParamManager::CParamManager(CCurrentDevice* current, AnswerSink sink)
    : m_pCurrent(current), m_sink(std::move(sink)) {}

CParamManager::~CParamManager() {
  // A request in progress finishes first; its device call is not cut short.
  // What still waits is dropped.
  m_queue.Stop();
  m_Pages.clear();
}

void CParamManager::CreatePages() {
  for (const CPageRegistry::Entry& entry : CPageRegistry::Table())
    if (CParamBase* page = CPageRegistry::Create(entry.pageId)) AddPage(entry.pageId, std::unique_ptr<CParamBase>(page));
}

void CParamManager::AddPage(int pageId, std::unique_ptr<CParamBase> page) {
  std::lock_guard<std::mutex> lock(m_csPages);
  m_Pages[pageId] = std::move(page);
}

CParamBase* CParamManager::Page(int pageId) const {
  std::lock_guard<std::mutex> lock(m_csPages);
  auto it = m_Pages.find(pageId);
  return it == m_Pages.end() ? nullptr : it->second.get();
}

std::size_t CParamManager::PageCount() const {
  std::lock_guard<std::mutex> lock(m_csPages);
  return m_Pages.size();
}

bool CParamManager::AddTask(int page, int type, int subType, const Json::Value& param) {
  ParamTask task;
  task.Page = page;
  task.Type = type;
  task.SubType = subType;
  task.Param = JsonWrite(param);
  // A page that floods the queue loses what waits: newer requests win.
  return m_queue.Push(std::move(task));
}

std::shared_ptr<CDeviceSession> CParamManager::LeaseDevice() const {
  return m_pCurrent ? m_pCurrent->Lease() : nullptr;
}

std::string CParamManager::GetParam(int page, std::string param, int subType) {
  std::lock_guard<std::mutex> lock(m_csPages);
  auto device = LeaseDevice();
  return GetParamLocked(device.get(), page, param, subType);
}

std::string CParamManager::SetParam(int page, std::string param, int subType) {
  std::lock_guard<std::mutex> lock(m_csPages);
  auto device = LeaseDevice();
  return SetParamLocked(device.get(), page, param, subType);
}

std::string CParamManager::GetParamLocked(CDeviceSession* device, int pageId, std::string& param, int subType) {
  auto it = m_Pages.find(pageId);
  if (it == m_Pages.end() || !device) return "err";
  CParamBase* page = it->second.get();
  page->m_pDevice = device;
  if (subType == 1000) return page->Query(0);
  if (subType == 900) return page->QueryJson(std::move(param));
  if (subType == 1200) return page->Query(1);
  if (subType == 1100) return page->Search();
  if (subType == 1300) return page->GetJson();
  if (InRange(subType, 300, 427)) return page->QueryChannelEx(subType);
  if (InRange(subType, 0, 127)) return page->QueryChannel(subType);
  return "err";
}

std::string CParamManager::SetParamLocked(CDeviceSession* device, int pageId, std::string& param, int subType) {
  int result = 0;
  auto it = m_Pages.find(pageId);
  if (it != m_Pages.end() && device) {
    CParamBase* page = it->second.get();
    page->m_pDevice = device;
    if (subType == 2000) result = page->Set(std::move(param));
    else if (subType == 800) result = page->SetPassword(std::move(param));
    else if (InRange(subType, 0, 127)) result = page->SetChannel(subType, std::move(param));
  }
  Json::Value answer(Json::objectValue);
  answer["result"] = result;
  return JsonWrite(answer);
}

void CParamManager::ServeTask(ParamTask& task) {
  std::lock_guard<std::mutex> lock(m_csPages);
  // The lease keeps the session alive until its answer has been handed on.
  auto device = LeaseDevice();
  std::string answer = task.Type ? SetParamLocked(device.get(), task.Page, task.Param, task.SubType)
                                 : GetParamLocked(device.get(), task.Page, task.Param, task.SubType);
  if (!device) return;  // no device: the request gets no answer
  Json::Value paramData;
  bool ownText = false;  // `answer` is the writer's own text of paramData
  auto it = m_Pages.find(task.Page);
  if (answer == "err" || answer == "suc" || answer == "no_right") {
    // "no_right" travels as text too: the page would otherwise wait forever.
    paramData = answer;
  } else if (it != m_Pages.end() && it->second->TakeAnswerValue(answer, paramData)) {
    ownText = true;  // the page's own value of the text it just wrote
  } else if (!JsonParse(answer, paramData)) {
    return;  // not JSON: nothing to send; the worker goes on
  }
  const int subType = task.Type ? kSubTypeSetAnswer : kSubTypeGetAnswer;
  if (m_sink) {
    Json::Value data(Json::objectValue);
    data["ParamData"] = std::move(paramData);
    data["Page"] = task.Page;
    m_sink(*device, subType, data);
    return;
  }
  // Large answers are written once: the page's text goes into the event as it is.
  std::string text = ownText ? std::move(answer) : JsonWrite(paramData);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  device->PostEventWithDataText(subType, kMainTypeParamAnswer,
                                "{\"Page\":" + std::to_string(task.Page) + ",\"ParamData\":" + text + "}");
}

