// The library's calls as the simulated devices serve them: one function for
// each public call of sdk/KxNet.h, with the same arguments and answers. The
// public entry points (EntryPoints.cpp) wrap them: they record each call for
// the test API, answer what a test injected and wait while a test holds the
// call, then call these. So the calls themselves know nothing of tests.
#pragma once
#include <cstdint>
#include "kxnet/DeviceModel.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetBackup.h"

namespace kxnet::calls {

// The largest command payload or JSON text a call takes.
constexpr int32_t kMaxPayload = 1 << 20;

int Init();
int Release();
int SetEncription(int enable);

KxHandle ConnectionStartEx(const ConnectionParam* param);
KxHandle StartSavePasword(const SavePasswordParam* param);
int ConnectionStop(KxHandle* login);
int SetAutoReconect(KxHandle login, int enable);
int GetDevInfo(KxHandle login, void* info, int size);
int SimpleCmd(KxHandle login, const SimpleCmdParam* param);
int PTZControl(KxHandle login, uint32_t ptzType, void* record);

KxHandle StartAlarmRequestInfo(KxHandle login, const AlarmSubscribeParam* param);
int StopAlarmRequestInfo(KxHandle* subscription);
KxHandle StartAlarmParamInfo(KxHandle login, const AlarmSubscribeParam* param);
int StopAlarmParamInfo(KxHandle* subscription);
int SendAlarmParamJson(KxHandle subscription, const JsonText* text);

int QueryParam(KxHandle login, const ParamQueryRequest* request);
int QueryDefaultParam(KxHandle login, const ParamQueryRequest* request, int arg);
int QueryParamEx(KxHandle login, const ParamQueryExRequest* request);
int QueryDefaultParamEx(KxHandle login, const ParamQueryExRequest* request, int arg);
int SetParam(KxHandle login, const ParamSetRequest* request);
int QueryTemporaryParam(KxHandle login, const TemporaryParamRequest* request);
// The records a write carries, each starting with its own size; false when
// one is malformed (`out` then holds those read before it).
bool WriteRecords(const ParamSetRequest& request, ParamData& out);

int QueryParamJson(KxHandle login, const ParamJsonRequest* request);
int SetParamJson(KxHandle login, const ParamJsonSetRequest* request);
KxHandle AsyncStartSetParamJson(KxHandle login, const ParamJsonSetRequest* request);
KxHandle AsyncStartQueryParamJson(KxHandle login, const ParamJsonRequest* request);
int AsyncStopQueryParamJson(KxHandle login, KxHandle query);

int QueryLog(KxHandle login, const LogQueryParam* param);
int ExportBackupNew(KxHandle login, const BackupExportParam* param);
int RemoteParamImportNew(KxHandle login, const void* block);

KxHandle StartPreview(KxHandle login, const PreviewParam* param);
int StopPreview(KxHandle login, KxHandle* preview);
uint64_t GetPreviewBitRate(KxHandle login, KxHandle preview);

int AsyncQueryRecordFileByMonth(KxHandle login, const RecordMonthQuery* query);
int AsyncQueryRecord(KxHandle login, const RecordQueryParam* query);
int AsyncQueryRecordFileByDay(KxHandle login, const RecordDayQuery* query);
int AsyncQueryRecordEx(KxHandle login, const RecordQueryExParam* query);

KxHandle StartRecordPlayEx(KxHandle login, const RecordPlayParam* param);
int StopRecordPlay(KxHandle* play);
int ReqRecordData(KxHandle play);
int ReqRecordPlayCtrol(KxHandle play, int code);
int ReposRecordData(KxHandle play, const RecordTime* span);
int ReplayRecordData(KxHandle play);

KxHandle StartDownloadByTime(KxHandle login, const DownloadByTimeParam* param);
KxHandle StartDownloadByFile(KxHandle login, const DownloadByFileParam* param);
KxHandle StartNewDownloadRecordEx(KxHandle login, const NewDownloadParam* param);
int StopDownloadFile(KxHandle* download);
int StopDownloadRecord(KxHandle* download);

int RemoteTest(KxHandle login, const RemoteTestParam* param);
KxHandle RemoteTestEx(KxHandle login, const RemoteTestParam* param);
int RemoteTestStopEx(KxHandle login, const RemoteTestParam* param, KxHandle test);
KxHandle StartRemoteUpgradeEx(KxHandle login, const UpgradeParam* param);
int StopRemoteUpgrade(KxHandle* upgrade);

KxHandle StartDualtalk(KxHandle login, const DualTalkParam* param);
int SendDualtalkData(KxHandle talk, int length, const void* frame);
int StopDualtalk(KxHandle* talk);

}  // namespace kxnet::calls
