// The library's public entry points: each records the call for the test API,
// waits while a test holds it, answers what a test injected, and otherwise
// hands it to the simulated devices' implementation (kxnet/Calls.h). This is
// the one place where the test API's call log, injected results, held calls
// and captured writes meet the public calls.
#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include "kxnet/Calls.h"
#include "kxnet/EntryRows.h"
#include "kxnet/Handles.h"
#include "kxnet/TestHooks.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;
using namespace kxnet::entry;

namespace {

// What KxNetInit answers; 1 until a test sets another value.
std::atomic<int> g_initResult{1};
std::atomic<int> g_initCount{0};
std::atomic<int> g_releaseCount{0};

// The row is taken by value so that its text can be moved into the log entry instead of copied.
void Log(const char* call, Row row) {
  KxNetTestCall logged;
  logged.name = call;
  logged.handle = row.handle;
  logged.arg1 = row.arg1;
  logged.arg2 = row.arg2;
  logged.data = std::move(row.data);
  TestHooks::Get().Log(std::move(logged));
}

// Each entry point asks at most once per call and keeps the answer, so one call cannot act on two
// different injections.
std::optional<TestHooks::Injection> Injected(const char* call) {
  TestHooks::Injection injection;
  if (!TestHooks::Get().TakeInjection(call, injection)) return std::nullopt;
  return injection;
}

// Waits while a test holds `call`. False when the login (or the
// subscription's login) is not open for calls, or stops while held: the call
// then answers 0.
bool PassHold(const char* call, KxHandle handle) {
  auto connection = Handles::Get().FindConnection(handle);
  // KxNetSendAlarmParamJson passes a subscription's handle, which is no login; the subscription
  // then leads to the connection whose state counts.
  if (!connection)
    if (auto subscription = Handles::Get().FindSubscription(handle)) connection = subscription->GetConnection();
  // A save-password connection has a handle like a login but takes none of these calls.
  if (!connection || connection->IsSavePassword() || connection->Stopped()) return false;
  // The raw pointer stays valid because `connection` keeps its reference until Gate has returned.
  Connection* held = connection.get();
  return TestHooks::Get().Gate(call, [held] { return held->Stopped(); });
}

// A call on a login: recorded, held, then answered as injected or by the
// device. `partial` runs the call for an injection that delivers only the
// first records; the call then answers the injected result.
template <typename Device, typename Partial>
int OnLogin(const char* call, KxHandle login, Row row, Device device, Partial partial) {
  // The order matters to tests: a held call is already in the log while it waits, so a test can
  // see that it has arrived. The injection is looked up after the hold, so one set during the wait
  // still applies, and a call refused for its login does not reach it.
  Log(call, std::move(row));
  if (!PassHold(call, login)) return 0;
  if (auto injected = Injected(call)) {
    // A negative count means that the injection delivers nothing and just sets the result. Zero
    // still runs the query, so a caller may get the common block without a single record.
    if (injected->records >= 0) partial(injected->records);
    return injected->result;
  }
  return device();
}

template <typename Device>
int OnLogin(const char* call, KxHandle login, Row row, Device device) {
  // For calls that have no records to deliver in part: an injection sets their result and the
  // device is not asked.
  return OnLogin(call, login, std::move(row), device, [](int) {});
}

// A call answered as injected, else done; recorded first.
template <typename Call>
int Plain(const char* call, Row row, Call done) {
  // No hold and no login check here; without an injection, `done` itself has to deal with a bad
  // handle.
  Log(call, std::move(row));
  if (auto injected = Injected(call)) return injected->result;
  return done();
}

// A call no test shapes, only recorded (stops, controls of a running task).
template <typename Call>
auto Logged(const char* call, Row row, Call done) {
  // Recorded before the call runs. For a stop the row was built even earlier, so it carries the
  // handle's value from before the stop could change it.
  Log(call, std::move(row));
  return done();
}

// A start call: answered as injected, else started; recorded with the
// handle it returned. `rowOf(handle, injected)` makes the record.
template <typename Start, typename RowOf>
KxHandle Started(const char* call, Start start, RowOf rowOf) {
  // An injected start runs nothing: the returned handle is the injected number, with no task
  // behind it.
  if (auto injected = Injected(call)) {
    Log(call, rowOf(injected->result, true));
    return injected->result;
  }
  KxHandle handle = start();
  // The handle is known only now, so the record follows the start. A callback that runs before the
  // start returns finds no entry for it yet.
  Log(call, rowOf(handle, false));
  return handle;
}

// A start call recorded in full only when it started: an injected or failed
// start is recorded with handle 0 alone.
template <typename Start, typename Success>
KxHandle StartedOrZero(const char* call, Start start, Success rowOfSuccess) {
  // `rowOfSuccess` runs only for a real, nonzero handle. The row makers passed here read `param`
  // without a null check, so they depend on the start answering 0 when `param` is null.
  return Started(call, start,
                 [&](KxHandle handle, bool injected) { return handle && !injected ? rowOfSuccess(handle) : Row{}; });
}

// A null pointer is recorded as handle 0, the same as a pointer to 0.
Row HandleRow(const KxHandle* handle) { return Row{handle ? *handle : 0}; }

// Passes the common block and the first `left` records on to the caller's
// callbacks, for a partial injection.
struct FirstRecords {
  // Holds the caller's own callbacks and user pointer while the query is given Whole and Item with
  // this object as its user pointer.
  ParamDataCallback whole = nullptr;
  ParamDataCallback item = nullptr;
  void* user = nullptr;
  int left = 0;
  static void Whole(const void* data, void* self) {
    auto* first = static_cast<FirstRecords*>(self);
    first->whole(data, first->user);
  }
  static void Item(const void* data, void* self) {
    auto* first = static_cast<FirstRecords*>(self);
    // The query itself is not cut short: with `left` at 2 and five records, the first two reach
    // the caller and the other three are dropped here.
    if (first->left <= 0) return;
    --first->left;
    first->item(data, first->user);
  }
};

// Null callbacks stay null, so the query sees the same choice of callbacks as in the original
// request, and Whole and Item are not installed without a target. User is left for the caller to
// set, because the address of the returned object is settled only once the caller has stored it.
template <typename Request>
FirstRecords Divert(Request& request, int records) {
  FirstRecords first{request.WholeCallback, request.ItemCallback, request.User, records};
  request.WholeCallback = request.WholeCallback ? &FirstRecords::Whole : nullptr;
  request.ItemCallback = request.ItemCallback ? &FirstRecords::Item : nullptr;
  return first;
}

// A record query: as many records as a partial injection lets through.
template <typename Query>
int RecordQuery(const char* call, KxHandle login, const ParamQueryRequest* request, Query query) {
  return OnLogin(
      call, login, RecordQueryRow(login, request), [&] { return query(request); },
      [&](int records) {
        // Without a request there are no callbacks to serve; the injected result is still
        // answered.
        if (!request) return;
        // The caller's request is const and may be used again, so the callbacks are exchanged in a
        // copy.
        ParamQueryRequest diverted = *request;
        FirstRecords first = Divert(diverted, records);
        // `first` lives on this stack frame, so the query has to make its callbacks before it
        // returns. Its own result is dropped in favour of the injected one.
        diverted.User = &first;
        query(&diverted);
      });
}

template <typename Query>
int BufferQuery(const char* call, KxHandle login, const ParamQueryExRequest* request, Query query) {
  return OnLogin(
      call, login, TypeRow(login, request), [&] { return query(request); },
      [&](int records) {
        if (!request) return;
        ParamQueryExRequest fewer = *request;
        // Lowers the count but does not raise it: room for 10 with 3 records injected asks for 3,
        // room for 2 still asks for 2. OnLogin passes no negative count, so the cast cannot wrap.
        fewer.ItemCount = std::min<uint32_t>(fewer.ItemCount, static_cast<uint32_t>(records));
        query(&fewer);
      });
}

}  // namespace

// ---- Start and end of use ----

extern "C" int KxNetInit() {
  // Init runs whatever the result is set to: a test that fakes a failed start changes the answer
  // and not the library's state.
  ++g_initCount;
  calls::Init();
  return g_initResult.load();
}

extern "C" int KxNetRelease() {
  ++g_releaseCount;
  return calls::Release();
}

// Goes straight through: neither recorded nor open to injection.
extern "C" int KxNetSetEncription(int enable) { return calls::SetEncription(enable); }

extern "C" void KxNetTestSetInitResult(int result) { g_initResult = result; }
// Both counts run from the load of the library and nothing sets them back, so a test has to
// compare with a count taken earlier.
extern "C" int KxNetTestInitCount() { return g_initCount; }
extern "C" int KxNetTestReleaseCount() { return g_releaseCount; }

// ---- Connections, device information, commands, alarms ----

extern "C" KxHandle KxNetConnectionStartEx(const ConnectionParam* param) {
  // The row names address, port, user and the reconnect setting; no other field of the parameter
  // reaches the log.
  return StartedOrZero(
      "KxNetConnectionStartEx", [&] { return calls::ConnectionStartEx(param); },
      [&](KxHandle handle) {
        return LoginRow(handle, param->Address, param->Port, param->UserName, param->AutoReconnect);
      });
}

extern "C" KxHandle KxNetStartSavePasword(const SavePasswordParam* param) {
  return StartedOrZero(
      "KxNetStartSavePasword", [&] { return calls::StartSavePasword(param); },
      [&](KxHandle handle) { return LoginRow(handle, param->Address, param->Port, nullptr, 0); });
}

extern "C" int KxNetConnectionStop(KxHandle* login) {
  return Logged("KxNetConnectionStop", HandleRow(login), [&] { return calls::ConnectionStop(login); });
}

extern "C" int KxNetSetAutoReconect(KxHandle login, int enable) {
  // Not held, and the login is not checked here, unlike the calls that go through OnLogin.
  return Plain("KxNetSetAutoReconect", Row{login, enable}, [&] { return calls::SetAutoReconect(login, enable); });
}

extern "C" int KxNetGetDevInfo(KxHandle login, void* info, int size) {
  return OnLogin("KxNetGetDevInfo", login, Row{login, size}, [&] { return calls::GetDevInfo(login, info, size); });
}

extern "C" int KxNetSimpleCmd(KxHandle login, const SimpleCmdParam* param) {
  // The row is built before the device acts, so it shows the command as it was asked.
  return OnLogin("KxNetSimpleCmd", login, SimpleCmdRow(login, param), [&] { return calls::SimpleCmd(login, param); });
}

extern "C" int KxNetPTZControl(KxHandle login, uint32_t ptzType, void* record) {
  return OnLogin("KxNetPTZControl", login, PtzRow(login, ptzType, record),
                 [&] { return calls::PTZControl(login, ptzType, record); });
}

extern "C" KxHandle KxNetStartAlarmRequestInfo(KxHandle login, const AlarmSubscribeParam* param) {
  // The new subscription's handle comes first in the row and the login second; the parameter sets
  // below do the same.
  return StartedOrZero(
      "KxNetStartAlarmRequestInfo", [&] { return calls::StartAlarmRequestInfo(login, param); },
      [&](KxHandle handle) {
        return Row{handle, login};
      });
}

extern "C" int KxNetStopAlarmRequestInfo(KxHandle* subscription) {
  return Logged("KxNetStopAlarmRequestInfo", HandleRow(subscription),
                [&] { return calls::StopAlarmRequestInfo(subscription); });
}

extern "C" KxHandle KxNetStartAlarmParamInfo(KxHandle login, const AlarmSubscribeParam* param) {
  return StartedOrZero(
      "KxNetStartAlarmParamInfo", [&] { return calls::StartAlarmParamInfo(login, param); },
      [&](KxHandle handle) {
        return Row{handle, login};
      });
}

extern "C" int KxNetStopAlarmParamInfo(KxHandle* subscription) {
  return Logged("KxNetStopAlarmParamInfo", HandleRow(subscription),
                [&] { return calls::StopAlarmParamInfo(subscription); });
}

extern "C" int KxNetSendAlarmParamJson(KxHandle subscription, const JsonText* text) {
  // The handle passed as login is the subscription's; PassHold finds the login behind it. The text
  // is recorded even when the call is then refused.
  return OnLogin("KxNetSendAlarmParamJson", subscription, Row{subscription, 0, 0, AlarmJsonText(text)},
                 [&] { return calls::SendAlarmParamJson(subscription, text); });
}

// ---- Parameters ----

extern "C" int KxNetQueryParam(KxHandle login, const ParamQueryRequest* request) {
  // The lambda uses `asked` and not `request`, because a partial injection calls it with the
  // diverted copy.
  return RecordQuery("KxNetQueryParam", login, request,
                     [&](const ParamQueryRequest* asked) { return calls::QueryParam(login, asked); });
}

extern "C" int KxNetQueryDefaultParam(KxHandle login, const ParamQueryRequest* request, int arg) {
  const char* call = "KxNetQueryDefaultParam";
  // With another `arg` the call bypasses hold and injection and goes to the query after being
  // recorded. Its row is made by TypeRow, not by RecordQueryRow as on the normal path.
  if (arg != KXNET_DEFAULT_QUERY_ARG)
    return Logged(call, TypeRow(login, request), [&] { return calls::QueryDefaultParam(login, request, arg); });
  return RecordQuery(call, login, request,
                     [&](const ParamQueryRequest* asked) { return calls::QueryDefaultParam(login, asked, arg); });
}

extern "C" int KxNetQueryParamEx(KxHandle login, const ParamQueryExRequest* request) {
  return BufferQuery("KxNetQueryParamEx", login, request,
                     [&](const ParamQueryExRequest* asked) { return calls::QueryParamEx(login, asked); });
}

extern "C" int KxNetQueryDefaultParamEx(KxHandle login, const ParamQueryExRequest* request, int arg) {
  const char* call = "KxNetQueryDefaultParamEx";
  // As in KxNetQueryDefaultParam, another `arg` skips hold and injection; here both paths record
  // the same kind of row.
  if (arg != KXNET_DEFAULT_QUERY_ARG)
    return Logged(call, TypeRow(login, request), [&] { return calls::QueryDefaultParamEx(login, request, arg); });
  return BufferQuery(call, login, request,
                     [&](const ParamQueryExRequest* asked) { return calls::QueryDefaultParamEx(login, asked, arg); });
}

extern "C" int KxNetSetParam(KxHandle login, const ParamSetRequest* request) {
  // Every write is captured with what it answered, whatever that was.
  KxNetTestWrite write;
  write.login = login;
  // The records are gathered before the device is asked, so the capture shows what the caller
  // wanted written even if the write is refused or answered by injection. A null request is
  // captured with login and result alone.
  if (request) {
    write.paramType = request->ParamType;
    ParamData data;
    calls::WriteRecords(*request, data);
    write.whole = std::move(data.whole);
    write.items = std::move(data.items);
  }
  write.result =
      OnLogin("KxNetSetParam", login, Row{login, request ? request->ParamType : 0, request ? request->Count : 0},
              [&] { return calls::SetParam(login, request); });
  // Read before the move, after which `write` should no longer be used. The capture comes after
  // the answer, so a write that a test holds is in the call log but not yet among the captures.
  const int result = write.result;
  TestHooks::Get().Capture(std::move(write));
  return result;
}

extern "C" int KxNetQueryTemporaryParam(KxHandle login, const TemporaryParamRequest* request) {
  return OnLogin(
      "KxNetQueryTemporaryParam", login, TypeRow(login, request),
      [&] { return calls::QueryTemporaryParam(login, request); },
      [&](int records) {
        if (!request) return;
        TemporaryParamRequest diverted = *request;
        // This request has no common block, so Divert does not fit and the object is filled by
        // hand. Its null `whole` is harmless because Whole is not installed.
        FirstRecords first{nullptr, request->ItemCallback, request->User, records};
        diverted.ItemCallback = request->ItemCallback ? &FirstRecords::Item : nullptr;
        diverted.User = &first;
        calls::QueryTemporaryParam(login, &diverted);
      });
}

// ---- JSON parameters ----

extern "C" int KxNetQueryParamJson(KxHandle login, const ParamJsonRequest* request) {
  // The 0 stands where the asynchronous calls below put their handle; a synchronous call has none.
  return OnLogin("KxNetQueryParamJson", login, JsonRow(login, request, 0),
                 [&] { return calls::QueryParamJson(login, request); });
}

extern "C" int KxNetSetParamJson(KxHandle login, const ParamJsonSetRequest* request) {
  return OnLogin("KxNetSetParamJson", login, JsonRow(login, request, 0),
                 [&] { return calls::SetParamJson(login, request); });
}

extern "C" KxHandle KxNetAsyncStartSetParamJson(KxHandle login, const ParamJsonSetRequest* request) {
  // The row maker ignores whether the handle was injected, so the request is recorded in full even
  // for an injected or failed start.
  return Started(
      "KxNetAsyncStartSetParamJson", [&] { return calls::AsyncStartSetParamJson(login, request); },
      [&](KxHandle handle, bool) { return JsonRow(login, request, handle); });
}

extern "C" KxHandle KxNetAsyncStartQueryParamJson(KxHandle login, const ParamJsonRequest* request) {
  return Started(
      "KxNetAsyncStartQueryParamJson", [&] { return calls::AsyncStartQueryParamJson(login, request); },
      [&](KxHandle handle, bool) { return JsonRow(login, request, handle); });
}

extern "C" int KxNetAsyncStopQueryParamJson(KxHandle login, KxHandle query) {
  // The login takes the row's handle place and the query being stopped is the first argument.
  return Logged("KxNetAsyncStopQueryParamJson", Row{login, query},
                [&] { return calls::AsyncStopQueryParamJson(login, query); });
}

// ---- Device log and parameter backup ----

extern "C" int KxNetQueryLog(KxHandle login, const LogQueryParam* param) {
  return OnLogin("KxNetQueryLog", login, LogQueryRow(login, param), [&] { return calls::QueryLog(login, param); });
}

extern "C" int KxNetExportBackupNew(KxHandle login, const BackupExportParam* param) {
  // Just the login is recorded, nothing of the export parameter.
  return OnLogin("KxNetExportBackupNew", login, Row{login}, [&] { return calls::ExportBackupNew(login, param); });
}

extern "C" int KxNetRemoteParamImportNew(KxHandle login, const void* block) {
  return OnLogin("KxNetRemoteParamImportNew", login, ImportRow(login, block),
                 [&] { return calls::RemoteParamImportNew(login, block); });
}

// ---- Live streams ----

extern "C" KxHandle KxNetStartPreview(KxHandle login, const PreviewParam* param) {
  return StartedOrZero(
      "KxNetStartPreview", [&] { return calls::StartPreview(login, param); },
      [&](KxHandle handle) {
        // The text is "auto" or empty, so a test can tell whether reconnection was asked for.
        return Row{handle, param->Channel, param->StreamType, param->AutoConnect ? "auto" : ""};
      });
}

extern "C" int KxNetStopPreview(KxHandle login, KxHandle* preview) {
  // Preview first, login second: the row starts with the same handle that KxNetStartPreview
  // recorded, so the two entries can be matched.
  return Logged("KxNetStopPreview", Row{preview ? *preview : 0, login},
                [&] { return calls::StopPreview(login, preview); });
}

extern "C" uint64_t KxNetGetPreviewBitRate(KxHandle login, KxHandle preview) {
  // Not recorded, held or injectable, so frequent polling leaves the call log alone.
  return calls::GetPreviewBitRate(login, preview);
}

// ---- Record search and record plays ----

extern "C" int KxNetAsyncQueryRecordFileByMonth(KxHandle login, const RecordMonthQuery* query) {
  // The four searches run first and are recorded afterwards, because the row includes their
  // result. They pass no hold and ask for no injection.
  const int result = calls::AsyncQueryRecordFileByMonth(login, query);
  // The record type stands where the searches by day put the channel, followed by a 0. A test
  // reading these rows has to go by the call's name.
  Log("KxNetAsyncQueryRecordFileByMonth",
      query ? SearchRow(login, query->RecordType, 0, query->Begin, query->End, result) : Row{login});
  return result;
}

extern "C" int KxNetAsyncQueryRecord(KxHandle login, const RecordQueryParam* query) {
  const int result = calls::AsyncQueryRecord(login, query);
  // Begin and end are read only for query type 102; for another type, or a null query, the row
  // holds the login alone.
  Log("KxNetAsyncQueryRecord", query && query->QueryType == 102
                                   ? SearchRow(login, query->RecordType, 0, query->Begin, query->End, result)
                                   : Row{login});
  return result;
}

extern "C" int KxNetAsyncQueryRecordFileByDay(KxHandle login, const RecordDayQuery* query) {
  const int result = calls::AsyncQueryRecordFileByDay(login, query);
  Log("KxNetAsyncQueryRecordFileByDay",
      query ? SearchRow(login, query->Channel, query->RecordType, query->Begin, query->End, result) : Row{login});
  return result;
}

extern "C" int KxNetAsyncQueryRecordEx(KxHandle login, const RecordQueryExParam* query) {
  const int result = calls::AsyncQueryRecordEx(login, query);
  // The same rule with type 101, and with the channel in the row.
  Log("KxNetAsyncQueryRecordEx", query && query->QueryType == 101 ? SearchRow(login, query->Channel, query->RecordType,
                                                                              query->Begin, query->End, result)
                                                                  : Row{login});
  return result;
}

extern "C" KxHandle KxNetStartRecordPlayEx(KxHandle login, const RecordPlayParam* param) {
  return StartedOrZero(
      "KxNetStartRecordPlayEx", [&] { return calls::StartRecordPlayEx(login, param); },
      [&](KxHandle handle) {
        return Row{handle, param->Channel, param->StreamType};
      });
}

extern "C" int KxNetStopRecordPlay(KxHandle* play) {
  return Logged("KxNetStopRecordPlay", HandleRow(play), [&] { return calls::StopRecordPlay(play); });
}

// Not recorded, unlike the other controls of a play.
extern "C" int KxNetReqRecordData(KxHandle play) { return calls::ReqRecordData(play); }

extern "C" int KxNetReqRecordPlayCtrol(KxHandle play, int code) {
  return Logged("KxNetReqRecordPlayCtrol", Row{play, code}, [&] { return calls::ReqRecordPlayCtrol(play, code); });
}

extern "C" int KxNetReposRecordData(KxHandle play, const RecordTime* span) {
  // `span` points to two times, begin and end, recorded as seconds. A null span is not recorded
  // but still passed on.
  if (span) Log("KxNetReposRecordData", Row{play, RecordSeconds(span[0]), RecordSeconds(span[1])});
  return calls::ReposRecordData(play, span);
}

extern "C" int KxNetReplayRecordData(KxHandle play) {
  return Logged("KxNetReplayRecordData", Row{play}, [&] { return calls::ReplayRecordData(play); });
}

// ---- Downloads ----

extern "C" KxHandle KxNetStartDownloadByTime(KxHandle login, const DownloadByTimeParam* param) {
  // Uses Started and not StartedOrZero, so a refused download is recorded too: handle 0 with its
  // channel, stream type and file name. An injected one leaves an empty row.
  return Started(
      "KxNetStartDownloadByTime", [&] { return calls::StartDownloadByTime(login, param); },
      [&](KxHandle handle, bool injected) {
        return injected || !param ? Row{}
                                  : DownloadRow(handle, param->Channel, param->StreamType, param->FileName, 256);
      });
}

extern "C" KxHandle KxNetStartDownloadByFile(KxHandle login, const DownloadByFileParam* param) {
  return Started(
      "KxNetStartDownloadByFile", [&] { return calls::StartDownloadByFile(login, param); },
      [&](KxHandle handle, bool injected) {
        // `File` is checked because the start refuses a request without it; such a call is
        // recorded as an empty row.
        return injected || !param || !param->File
                   ? Row{}
                   : DownloadRow(handle, param->Channel, param->StreamType, param->NameBlock, 256);
      });
}

extern "C" KxHandle KxNetStartNewDownloadRecordEx(KxHandle login, const NewDownloadParam* param) {
  // The password at byte 264 of the name block is neither kept nor logged.
  return Started(
      "KxNetStartNewDownloadRecordEx", [&] { return calls::StartNewDownloadRecordEx(login, param); },
      [&](KxHandle handle, bool injected) {
        // 260 is the width the start itself reads as the name. It ends before byte 264, so the
        // password cannot slip into the log behind an unterminated name.
        return injected || !param || !param->File
                   ? Row{}
                   : DownloadRow(handle, param->Channel, param->StreamType, param->NameBlock, 260);
      });
}

extern "C" int KxNetStopDownloadFile(KxHandle* download) {
  // Stops a download begun by time or by file. A handle from KxNetStartNewDownloadRecordEx answers
  // 0 and keeps running, but the attempt is recorded.
  return Logged("KxNetStopDownloadFile", HandleRow(download), [&] { return calls::StopDownloadFile(download); });
}

extern "C" int KxNetStopDownloadRecord(KxHandle* download) {
  // The counterpart for KxNetStartNewDownloadRecordEx, which refuses handles of the other two
  // starts in the same way.
  return Logged("KxNetStopDownloadRecord", HandleRow(download), [&] { return calls::StopDownloadRecord(download); });
}

// ---- Remote tests and upgrade ----
// The call log keeps ids, sizes and paths only: test records carry passwords.

extern "C" int KxNetRemoteTest(KxHandle login, const RemoteTestParam* param) {
  const char* call = "KxNetRemoteTest";
  const int64_t testId = param ? param->TestType : 0;
  if (auto injected = Injected(call)) {
    // The third value is the injected result here but the data size for a real test, which is why
    // this call does not use Plain.
    Log(call, Row{login, testId, injected->result});
    return injected->result;
  }
  const int result = calls::RemoteTest(login, param);
  // Recorded once the test has returned, with the size of its data and none of the content.
  Log(call, Row{login, testId, param ? param->DataSize : 0});
  return result;
}

extern "C" KxHandle KxNetRemoteTestEx(KxHandle login, const RemoteTestParam* param) {
  return Started(
      "KxNetRemoteTestEx", [&] { return calls::RemoteTestEx(login, param); },
      [&](KxHandle handle, bool) {
        // The login leads the row and the new test's handle comes last, the reverse of most start
        // calls.
        return Row{login, param ? param->TestType : 0, handle};
      });
}

extern "C" int KxNetRemoteTestStopEx(KxHandle login, const RemoteTestParam* param, KxHandle test) {
  // The test's handle comes before the type here, while KxNetRemoteTestEx records the type first.
  return Logged("KxNetRemoteTestStopEx", Row{login, test, param ? param->TestType : 0},
                [&] { return calls::RemoteTestStopEx(login, param, test); });
}

extern "C" KxHandle KxNetStartRemoteUpgradeEx(KxHandle login, const UpgradeParam* param) {
  return Started(
      "KxNetStartRemoteUpgradeEx", [&] { return calls::StartRemoteUpgradeEx(login, param); },
      [&](KxHandle handle, bool) {
        // A missing parameter or path is recorded as empty text, since a string must not be built
        // from a null pointer. Type and path are kept for failed starts as well.
        return Row{login, param ? param->UpgradeType : 0, handle, param && param->FilePath ? param->FilePath : ""};
      });
}

extern "C" int KxNetStopRemoteUpgrade(KxHandle* upgrade) {
  return Logged("KxNetStopRemoteUpgrade", HandleRow(upgrade), [&] { return calls::StopRemoteUpgrade(upgrade); });
}

// ---- Two-way talk ----

extern "C" KxHandle KxNetStartDualtalk(KxHandle login, const DualTalkParam* param) {
  const char* call = "KxNetStartDualtalk";
  // The hold sits inside the start, so an injected answer comes at once, even for a login that is
  // not open. A held talk shows up in the log only after its release, and one refused by PassHold
  // is recorded with handle 0.
  return Started(
      call, [&] { return PassHold(call, login) ? calls::StartDualtalk(login, param) : 0; },
      [&](KxHandle handle, bool injected) {
        return injected ? Row{handle, login} : TalkRow(handle, login, param);
      });
}

// Called for each piece of sound, and passed on without a record.
extern "C" int KxNetSendDualtalkData(KxHandle talk, int length, const void* frame) {
  return calls::SendDualtalkData(talk, length, frame);
}

extern "C" int KxNetStopDualtalk(KxHandle* talk) {
  return Logged("KxNetStopDualtalk", HandleRow(talk), [&] { return calls::StopDualtalk(talk); });
}
