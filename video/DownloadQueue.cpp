/*
 * Downloads recordings one at a time from a list whose slots are the page's own indexes.
 * StartDownload fills slots and starts a timer; each tick starts the first queued item if nothing
 * is running. The library's callback finds the queue through a route number and only posts a
 * message, so the results are handled in WindowProc, which reports them to the control. The route
 * ties a message to one run of one item: it is opened before the library call and closed before
 * the download is stopped.
 */
#include "video/DownloadQueue.h"

#include "common/Files.h"
#include "common/JsonRead.h"
#include "common/Routes.h"
#include "platform/Fs.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/EventTarget.h"
#include "session/SecureWipe.h"
#include "video/DownloadNames.h"

namespace {

// A route number, not the queue's address, is handed to the library as user data. A callback that
// comes after the route is closed therefore does not touch a queue that may be gone.
Routes<CDownloadQueue>& DownloadRoutes() {
  // Never destroyed: a control may go during exit handlers, after
  // function-local statics are gone, and still close its routes.
  static auto* routes = new Routes<CDownloadQueue>();
  return *routes;
}

// The library's codes, as window messages WM_USER + code.
constexpr int kEnded = 290, kComplete = 291, kProgress = 295;
constexpr int kPlaybackCodes[] = {306, 307, 308, 310, 360};

bool IsPlaybackCode(int code) {
  for (int c : kPlaybackCodes)
    if (c == code) return true;
  return false;
}

RecordTime TimeOf(const Json::Value& v) {
  return RecordTime{static_cast<uint16_t>(JsonInt(v, "Year")),
                    static_cast<uint8_t>(JsonInt(v, "Month")),
                    static_cast<uint8_t>(JsonInt(v, "Day")),
                    static_cast<uint8_t>(JsonInt(v, "Hour")),
                    static_cast<uint8_t>(JsonInt(v, "Minute")),
                    static_cast<uint8_t>(JsonInt(v, "Second")),
                    0};
}

Json::Value StatusEntry(int index, int status) {
  Json::Value e(Json::objectValue);
  e["Index"] = index;
  e["Status"] = status;
  return e;
}

}  // namespace

CDownloadQueue::CDownloadQueue(PlaybackState& state, CEventTarget* control, std::function<DownloadSettings()> settings)
    : m_state(state), m_pParent(control), m_settings(std::move(settings)) {}

CDownloadQueue::~CDownloadQueue() { Shutdown(); }

// The hidden window receives both the timer and the messages posted by the callback, so nothing
// can run without it. Calling this again keeps the existing window.
bool CDownloadQueue::EnsureWindow() {
  if (HasWindow()) return true;
  WindowParams p;
  p.parent = m_pParent ? m_pParent->EventWindow() : nullptr;
  p.visible = false;
  p.className = "KxDownloadQueue";
  return CreatePlatform(p);
}

// Null stands for an index out of range and also for a slot never filled, since the list grows
// with gaps.
const RecordFileInfo* CDownloadQueue::Item(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_arrDownload.size() ? m_arrDownload[index].get() : nullptr;
}

void CDownloadQueue::StartDownload(const DownloadCommand& cmd) {
  m_state.nCurDeviceId = cmd.deviceId;
  // The timer is made once and kept for later commands. If the window or the timer fails, the id
  // stays 0 and the next command tries again.
  if (!m_nDownloadTimer && EnsureWindow()) m_nDownloadTimer = SetTimer(TIMER_DOWNLOAD, 500);
  Json::Value data;  // null when the command had no array
  if (cmd.startArr && cmd.startArr->isArray()) {
    // The page's array is copied, given a status per accepted entry and sent back as the answer,
    // so its other members return unchanged.
    data = *cmd.startArr;
    for (Json::ArrayIndex k = 0; k < data.size(); ++k) {
      Json::Value& entry = data[k];
      const std::optional<int64_t> index = JsonAsIntIn(JsonMember(entry, "Index"), 0, kMaxIndex);
      if (!index) {
        // Refused for this entry only: the queue cannot grow that far.
        if (entry.isObject()) entry["Status"] = DOWNLOAD_IDLE;
        continue;
      }
      const size_t i = static_cast<size_t>(*index);
      // The index is the slot, so index 5 on an empty list makes six slots and leaves the first
      // five null.
      if (i >= m_arrDownload.size()) m_arrDownload.resize(i + 1);
      std::unique_ptr<RecordFileInfo>& slot = m_arrDownload[i];
      if (slot && slot->inUse) continue;  // the entry goes back as the page sent it
      // A finished slot gets a new item instead of being refilled, so no route, handle or password
      // of the earlier download carries over.
      slot = std::make_unique<RecordFileInfo>();
      RecordFileInfo& item = *slot;
      item.inUse = true;
      item.index = static_cast<int>(i);
      item.channel = JsonInt(entry, "Chn");
      item.file.Size = m_state.bNewSearch ? KXNET_RECORD_ENTRY_NEW : KXNET_RECORD_ENTRY_OLD;
      item.file.Begin = TimeOf(JsonMember(entry, "Begin"));
      item.file.End = TimeOf(JsonMember(entry, "End"));
      item.file.Type = JsonUInt(entry, "Type");
      item.file.FileSize = JsonUInt(entry, "Size");
      item.mdAttribute = JsonInt(entry, "MDAttribute");
      item.status = DOWNLOAD_QUEUED;
      item.deviceId = cmd.deviceId;
      item.devFlag = cmd.devFlag;
      item.chnName = cmd.chnName;
      // At most 64 characters are taken and no terminator is added, so the length must always go
      // along with the array.
      item.passwordLength = std::min<size_t>(cmd.password.size(), 64);
      std::copy_n(cmd.password.data(), item.passwordLength, item.password.data());
      if (m_state.bNewSearch) {
        item.timeFileTotalSize = JsonAsInt64(JsonMember(entry, "timeFileTotalSize")).value_or(0);
        item.timeFileType = JsonInt(entry, "timeFileType");
      }
      entry["Status"] = DOWNLOAD_QUEUED;
    }
  }
  SendDownloadStatus(data);
}

// Only one item is started per tick, the queued one with the lowest index. If its start fails it
// is no longer queued, so the next tick moves on to the following item.
void CDownloadQueue::OnTimer() {
  if (m_bDownloading) return;
  for (const auto& slot : m_arrDownload) {
    if (!slot || !slot->inUse || slot->status != DOWNLOAD_QUEUED) continue;
    // The current index is set before the start, because WindowProc checks arriving messages
    // against this item.
    m_nCurDownload = slot->index;
    StartNextDownload(slot->index);
    return;
  }
}

void CDownloadQueue::StartNextDownload(int index) {
  RecordFileInfo* item =
      index >= 0 && static_cast<size_t>(index) < m_arrDownload.size() ? m_arrDownload[index].get() : nullptr;
  if (!item || !item->inUse || item->status != DOWNLOAD_QUEUED) return;
  CDeviceSession* session = GetDeviceSessionMap()->Find(item->deviceId);
  // The handle stays 0 for a missing session, a name that is refused or a call that fails, so all
  // of them end in the one failure branch below.
  KxHandle handle = 0;
  if (session) {
    const DownloadSettings settings = m_settings ? m_settings() : DownloadSettings{};
    const DeviceInfo info = session->DeviceInfoCopy();
    DownloadNaming naming;
    naming.edition = settings.edition;
    naming.recFileType = settings.recFileType;
    naming.downFolder = settings.downFolder;
    naming.ipFolder = session->IpFolder();
    naming.deviceKind = session->DeviceKind();
    naming.deviceInfo = info;
    naming.chnName = item->chnName;
    naming.channel = item->channel;
    naming.begin = item->file.Begin;
    naming.end = item->file.End;
    const DownloadName name = MakeDownloadName(naming);

    DownloadRequest r;
    // An old search has one kind of call. After a new search the choice is between time and file,
    // so bSearchByTime counts only then.
    r.call = !m_state.bNewSearch     ? DownloadCall::OldRecord
             : m_state.bSearchByTime ? DownloadCall::ByTime
                                     : DownloadCall::ByFile;
    r.login = session->Login();
    r.channel = item->channel;
    r.streamType = static_cast<uint8_t>(m_state.nStreamType);
    r.mdAttribute = item->mdAttribute;
    // The request points into the item instead of copying the record, so the item must stay in
    // place during the call.
    r.file = &item->file;
    r.name = name.path;
    r.searchBegin = m_state.tmSearchBegin;
    r.searchEnd = m_state.tmSearchEnd;
    r.timeFileType = item->timeFileType;
    r.timeFileTotalSize = item->timeFileTotalSize;
    r.maxSingleFileSize = m_state.nMaxSingleFileSize;
    r.backInfo = MakeBackInfo(item->channel + 1LL, name.privateFormat && item->devFlag, info);
    r.password = std::span<const char>(item->password.data(), item->passwordLength);
    r.callback = &CDownloadQueue::DownloadCallback;
    // A name that does not fit its field is refused, never cut; without a
    // download folder on a drive there is nowhere the file may go.
    if (r.name.size() <= MaxDownloadName(r.call) && Fs::IsDrivePath(settings.downFolder)) {
      CreateDirectoryPath(r.name);
      // The route must be open and stored before the call, since the library may report progress
      // before it has returned the handle.
      item->route = DownloadRoutes().Open(this);
      r.user = reinterpret_cast<void*>(item->route);
      // The kind of call is remembered because stopping needs it, and the search state may have
      // changed by then.
      item->call = r.call;
      handle = StartDownloadCall(r);
    }
  }
  item->handle = handle;
  if (handle) {
    m_bDownloading = true;
    item->status = DOWNLOAD_RUNNING;
  } else {
    DownloadRoutes().Close(item->route);
    item->route = 0;
    m_bDownloading = false;
    item->status = DOWNLOAD_IDLE;
  }
  SendStatus(index, item->status);
}

// The route is closed first, so callbacks stop reaching the queue while the library call is being
// ended. Route and handle are then cleared, which makes a second stop of the same item harmless.
void CDownloadQueue::StopDownloadItem(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_arrDownload.size() || !m_arrDownload[index]) return;
  RecordFileInfo& item = *m_arrDownload[index];
  DownloadRoutes().Close(item.route);
  item.route = 0;
  if (item.handle) StopDownloadCall(item.call, &item.handle);
  item.handle = 0;
  FreeItem(item);
  // Only stopping the current item frees the queue for the next tick. Stopping one that merely
  // waits leaves the running download alone.
  if (index == m_nCurDownload) m_bDownloading = false;
}

// The slot and its record stay, but the password is wiped over its full size and not just the used
// length.
void CDownloadQueue::FreeItem(RecordFileInfo& item) {
  item.inUse = false;
  WipeBytes(item.password.data(), item.password.size());
  item.passwordLength = 0;
}

void CDownloadQueue::StopDownload() {
  Json::Value data(Json::arrayValue);
  for (size_t j = 0; j < m_arrDownload.size(); ++j) {
    if (!m_arrDownload[j] || !m_arrDownload[j]->inUse) continue;
    StopDownloadItem(static_cast<int>(j));
    data.append(StatusEntry(static_cast<int>(j), DOWNLOAD_IDLE));
  }
  // If nothing was in use, no event is sent, so the page does not get an empty list.
  if (!data.empty()) SendDownloadStatus(data);
}

// Downloads are stopped before the items are freed, since the library's handles are kept in them.
// The window goes last and takes its timer with it, so the id is cleared and a later StartDownload
// can set up both again.
void CDownloadQueue::Shutdown() {
  for (size_t j = 0; j < m_arrDownload.size(); ++j)
    if (m_arrDownload[j]) StopDownloadItem(static_cast<int>(j));
  m_arrDownload.clear();
  if (HasWindow()) DestroyWindow();
  m_nDownloadTimer = 0;
}

void CDownloadQueue::SendDownloadStatus(Json::Value data) {
  Json::Value e(Json::objectValue);
  e["MainType"] = 2;
  e["SubType"] = 89;
  e["Data"] = std::move(data);
  PostJsonToControl(m_pParent, e);
}

void CDownloadQueue::SendStatus(int index, int status) {
  Json::Value data(Json::arrayValue);
  data.append(StatusEntry(index, status));
  SendDownloadStatus(data);
}

// Code 295 is posted as WM_USER + 295 with the value in wParam and the route in lParam. No item is
// touched here; that is left to WindowProc.
void CDownloadQueue::DownloadCallback(int code, int value, int, void* user) {
  const std::uintptr_t route = reinterpret_cast<std::uintptr_t>(user);
  DownloadRoutes().Reach(route, [&](CDownloadQueue& q) {
    q.PostMessage(WM_USER + static_cast<UINT>(code), static_cast<WPARAM>(value), static_cast<LPARAM>(route));
  });
}

LRESULT CDownloadQueue::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    if (wParam == TIMER_DOWNLOAD) {
      OnTimer();
      return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  // The range from 290 to 360 takes in the download codes and the playback codes. Messages outside
  // it go to the base class before any item is looked at.
  if (msg < WM_USER + kEnded || msg > WM_USER + 360) return CWnd::WindowProc(msg, wParam, lParam);
  const int code = static_cast<int>(msg - WM_USER);
  const int i = m_nCurDownload;
  const RecordFileInfo* item = Item(i);
  // Messages of an item stopped since are not the current item's.
  const bool current = item && item->inUse && item->route == static_cast<std::uintptr_t>(lParam);
  if (IsPlaybackCode(code)) {
    if (current) {
      Json::Value data(Json::objectValue);
      data["pbMsgID"] = code;
      Json::Value e(Json::objectValue);
      e["MainType"] = 2;
      e["SubType"] = 126;
      e["Data"] = data;
      PostJsonToControl(m_pParent, e);
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  if (!current) return 0;
  switch (code) {
    case kEnded:
      // The stop clears the item's route and the busy flag, so later messages of this run are
      // dropped and the next tick may start another item. Done is reported here only for a search
      // by time.
      StopDownloadItem(i);
      if (m_state.bSearchByTime) SendStatus(i, DOWNLOAD_DONE);
      return 0;
    case kComplete:
      // This only reports. The handle stays open and the queue stays busy until the ended message
      // or a stop.
      SendStatus(i, DOWNLOAD_DONE);
      return 0;
    case kProgress:
      // The library's progress value is sent to the page as the status itself.
      SendStatus(i, static_cast<int>(wParam));
      return 0;
    default:
      return CWnd::WindowProc(msg, wParam, lParam);
  }
}
