/*
 * Asks a device for its recordings by month or by day and passes the answers to the page as JSON
 * events. Queries carry a route number instead of an object pointer, and the static callbacks look
 * the search up by it. Month answers are posted one by one as they come. Day answers are gathered
 * under m_mutex, one entry per channel, and posted together when the last channel has ended. A day
 * search therefore closes the old route, resets the collection, opens a new route and only then
 * sends.
 */
#include "video/RecordSearch.h"

#include <algorithm>

#include "common/Routes.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/EventTarget.h"
#include "video/RecordTypes.h"

namespace {

Routes<CRecordSearch>& SearchRoutes() {
  // Never destroyed: a control may go during exit handlers, after
  // function-local statics are gone, and still close its routes.
  static auto* routes = new Routes<CRecordSearch>();
  return *routes;
}

// The user pointer holds the route number itself and points at nothing, so it must never be
// dereferenced.
void* UserOf(std::uintptr_t route) { return reinterpret_cast<void*>(route); }
std::uintptr_t RouteOf(void* user) { return reinterpret_cast<std::uintptr_t>(user); }

Json::Value TimeJson(const RecordTime& t) {
  Json::Value v(Json::objectValue);
  v["Year"] = t.Year;
  v["Month"] = t.Month;
  v["Day"] = t.Day;
  v["Hour"] = t.Hour;
  v["Minute"] = t.Minute;
  v["Second"] = t.Second;
  v["Reserved"] = t.Reserved;
  return v;
}

// Sub type 13 carries the whole result of a day search, 14 a single day that has recordings.
Json::Value Event(int subType, Json::Value data) {
  Json::Value e(Json::objectValue);
  e["MainType"] = 2;
  e["SubType"] = subType;
  e["Data"] = std::move(data);
  return e;
}

}  // namespace

// The month route is opened once here and shared by the object's month queries; QueryRecordByMonth
// opens none of its own.
CRecordSearch::CRecordSearch(PlaybackState& state, CEventTarget* control)
    : m_state(state), m_pParent(control), m_monthRoute(SearchRoutes().Open(this)) {}

// The routes must close while the mutex and the result are still alive, because a callback that
// gets through uses both.
CRecordSearch::~CRecordSearch() { Cancel(); }

// The numbers are zeroed so that a second call, such as the destructor's, does not name the closed
// routes again.
void CRecordSearch::Cancel() {
  SearchRoutes().Close(m_monthRoute);
  SearchRoutes().Close(m_dayRoute);
  m_monthRoute = m_dayRoute = 0;
}

// Returns 3 when the device has no session. A 0 means only that the query was handed over; the
// days arrive later through QueryMonthCallback.
int CRecordSearch::QueryRecordByMonth(const MonthSearch& ask) {
  CDeviceSessionMap* sessions = GetDeviceSessionMap();
  CDeviceSession* session = sessions->Find(ask.deviceId);
  if (!session) return 3;
  // The first month is widened to its start, while the end keeps the day asked for. A search from
  // 10 March to 30 April runs from 1 March 00:00:00 to 30 April 23:59:59.
  const RecordTime begin{ask.begin.Year, ask.begin.Month, 1, 0, 0, 0, 0};
  const RecordTime end{ask.end.Year, ask.end.Month, ask.end.Day, 23, 59, 59, 0};
  const int32_t type = MapRecordType(ask.recordType);
  if (m_state.bNewSearch) {
    RecordMonthQuery q{};
    // The month search is not limited to a channel: every mask bit is set here, and the other form
    // sends -1.
    std::fill(std::begin(q.ChannelMask), std::end(q.ChannelMask), 0xFFFFFFFFu);
    q.RecordType = type;
    q.StreamType = static_cast<uint8_t>(ask.streamType);
    q.Begin = begin;
    q.End = end;
    q.Callback = &CRecordSearch::QueryMonthCallback;
    q.User = UserOf(m_monthRoute);
    q.MDAttribute = ask.mdAttribute;
    KxNetAsyncQueryRecordFileByMonth(session->Login(), &q);
  } else {
    RecordQueryParam q{};
    q.QueryType = 102;
    q.Channel = -1;
    q.Begin = begin;
    q.End = end;
    q.RecordType = type;
    q.Callback = &CRecordSearch::QueryMonthCallback;
    q.User = UserOf(m_monthRoute);
    KxNetAsyncQueryRecord(session->Login(), &q);
  }
  return 0;
}

void CRecordSearch::QueryRecordByDay(const DaySearch& ask) {
  // A new collection: the older search's route closes first, so none of its
  // answers lands in this one.
  SearchRoutes().Close(m_dayRoute);
  m_dayRoute = 0;
  // The count is kept in 8 bits, so the list is cut first: 300 channels become 255, where a bare
  // cast would give 44.
  const size_t asked = std::min<size_t>(ask.channels.size(), 255);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jsDayResult = Json::Value(Json::arrayValue);
    m_nDayAsked = static_cast<uint8_t>(asked);
    m_nDayAnswered = 0;
    // One slot per pane, -1 meaning no channel. With 4 panes and channels 2 and 5 the slots become
    // 2, 5, -1, -1.
    m_arrPaneChannel.assign(static_cast<size_t>(std::max(m_state.nPaneCount, 0)), -1);
    // Each entry stands before its query goes out.
    for (size_t g = 0; g < asked; ++g) {
      if (g < m_arrPaneChannel.size()) m_arrPaneChannel[g] = ask.channels[g];
      Json::Value entry(Json::objectValue);
      entry["Channel"] = ask.channels[g];
      m_jsDayResult.append(entry);
    }
  }
  if (asked == 0) {
    // Nothing to wait for: the page hears at once that nothing was found.
    PostJsonToControl(m_pParent, Event(13, Json::Value(Json::arrayValue)));
    return;
  }
  m_dayRoute = SearchRoutes().Open(this);
  // Sent after the lock is released, since OnDayAnswer takes the same mutex and an answer may
  // arrive while queries are still going out.
  for (size_t g = 0; g < asked; ++g) SendDayQuery(ask, ask.channels[g], m_dayRoute);
}

// Both query forms carry the same callbacks and route, so the answers are collected alike
// whichever one is used.
void CRecordSearch::SendDayQuery(const DaySearch& ask, int channel, std::uintptr_t route) {
  CDeviceSession* session = GetDeviceSessionMap()->Find(ask.deviceId);
  if (!session) return;
  const int32_t type = RecordTypeFor(ask.mode, ask.recordType, PassesIndexUnchanged(*session));
  const uint8_t stream = static_cast<uint8_t>(m_state.nStreamType);
  if (m_state.bNewSearch) {
    RecordDayQuery q{};
    q.Channel = channel;
    q.RecordType = type;
    q.StreamType = stream;
    q.Begin = ask.begin;
    q.End = ask.end;
    q.Fixed = 2;
    q.FileCallback = &CRecordSearch::QueryDayCallback;
    q.User = UserOf(route);
    q.FailCallback = &CRecordSearch::QueryDayFailCallback;
    q.MDAttribute = ask.mdAttribute;
    KxNetAsyncQueryRecordFileByDay(session->Login(), &q);
  } else {
    RecordQueryExParam q{};
    q.QueryType = 101;
    q.Channel = channel;
    q.Begin = ask.begin;
    q.End = ask.end;
    q.RecordType = type;
    q.FileCallback = &CRecordSearch::QueryDayCallback;
    q.User = UserOf(route);
    q.StreamType = stream;
    q.FailCallback = &CRecordSearch::QueryDayFailCallback;
    q.MDAttribute = ask.mdAttribute;
    KxNetAsyncQueryRecordEx(session->Login(), &q);
  }
}

// Hands out a copy, because the callbacks may change the list during a search; a slot turns to -1
// once its channel has ended without files.
std::vector<int> CRecordSearch::PaneChannels() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_arrPaneChannel;
}

void CRecordSearch::QueryMonthCallback(const RecordMonthAnswer* answer, void* user) {
  if (!answer) return;
  Json::Value day(Json::objectValue);
  day["Year"] = answer->Day.Year;
  day["Month"] = answer->Day.Month;
  day["Day"] = answer->Day.Day;
  const Json::Value event = Event(14, day);
  SearchRoutes().Reach(RouteOf(user), [&](CRecordSearch& s) { PostJsonToControl(s.m_pParent, event); });
}

// A null file is passed on, as it marks the end of a channel's list.
void CRecordSearch::QueryDayCallback(const RecordFileEntry* file, void* user) {
  SearchRoutes().Reach(RouteOf(user), [&](CRecordSearch& s) { s.OnDayAnswer(file); });
}

void CRecordSearch::QueryDayFailCallback(int, void* user) {
  SearchRoutes().Reach(RouteOf(user), [](CRecordSearch& s) { s.OnDayFail(); });
}

// Answers are matched by order, not by channel number: m_nDayAnswered is the entry being filled,
// and a null file closes it. For channels 3 and 7, the calls file, file, null, null give channel 3
// two files and code 0, channel 7 code 3, and then the event goes out.
void CRecordSearch::OnDayAnswer(const RecordFileEntry* file) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nDayAnswered >= m_nDayAsked) return;  // more ends than channels asked
  Json::Value& e = m_jsDayResult[m_nDayAnswered];
  if (file) {
    Json::Value f(Json::objectValue);
    f["DownloadRecord"] = 0;
    f["Status"] = DOWNLOAD_IDLE;
    f["Begin"] = TimeJson(file->Begin);
    f["End"] = TimeJson(file->End);
    f["Type"] = file->Type;
    f["Size"] = file->FileSize;
    if (!e["Data"].isArray()) e["Data"] = Json::Value(Json::arrayValue);
    e["Data"].append(f);
    return;
  }
  // Files found outweigh a failure noted earlier, so code 4 is overwritten with 0 here. Without
  // files a 4 stays, and 3 is set only when no code is there.
  if (e["Data"].isArray()) {
    e["Code"] = 0;
  } else {
    e["Data"] = Json::Value();
    if (!e.isMember("Code")) e["Code"] = 3;
    if (m_nDayAnswered < m_arrPaneChannel.size()) m_arrPaneChannel[m_nDayAnswered] = -1;
  }
  if (++m_nDayAnswered == m_nDayAsked) PostJsonToControl(m_pParent, Event(13, m_jsDayResult));
}

// Only marks the current entry. The count moves on in OnDayAnswer alone, so the channel still
// needs its closing null.
void CRecordSearch::OnDayFail() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nDayAnswered < m_nDayAsked) m_jsDayResult[m_nDayAnswered]["Code"] = 4;
}
