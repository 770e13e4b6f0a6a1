// Test controls of the network library, beside its public calls. They drive
// the simulated devices (profiles, pushes, link drops), shape the answers of
// the public calls (injected results, held replies) and show what the system
// did (calls made, bytes written).
//
// Calls are named by their public names, e.g. "KxNetQueryParam".
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sdk/KxNet.h"

extern "C" {
// The result the next KxNetInit calls give (nonzero = started).
void KxNetTestSetInitResult(int result);
int KxNetTestInitCount();
int KxNetTestReleaseCount();
int KxNetTestEncription();

// ---- Devices ----
// Adds a simulated device from profile JSON, replacing one at the same
// address and port (its links drop). 1: added; 0: refused, see
// KxNetTestProfileError.
int KxNetTestAddProfile(const char* json);
const char* KxNetTestProfileError();
// 1: removed (its links drop with status 2).
int KxNetTestRemoveProfile(const char* address, int port);
// Offline: the device's links drop with `status` and logins fail with 103
// until it is back online.
int KxNetTestSetDeviceOnline(const char* address, int port, int online, int status);

// ---- Between tests ----
// Stops every open handle (as KxNetRelease does), then forgets injected
// results, holds, recorded calls and writes, restores the reconnection delay
// and immediate replies, and reloads the profiles with fresh parameter stores.
void KxNetTestReset();

// ---- Results ----
// The next call of `call` answers `result` without doing anything (for start
// calls: 0 makes the start fail). Injections of one call queue up in order.
void KxNetTestInjectResult(const char* call, int result);
// The next parameter query of `call` delivers the common block and the first
// `records` records, then answers `result`.
void KxNetTestInjectPartial(const char* call, int records, int result);

// ---- Pushes and links ----
// 1: queued for the login's callback thread; 0: no such login or not logged in.
int KxNetTestPushMessage(KxHandle login, int code, const void* payload, int length);
int KxNetTestPushAlarmReport(KxHandle login, const char* json, int reportType);
int KxNetTestPushAlarmParam(KxHandle login, const char* json);
// The link drops with `status` and stays down until restored; with automatic
// reconnection it then logs in again and reports 101.
int KxNetTestDropLink(KxHandle login, int status);
int KxNetTestRestoreLink(KxHandle login);
// 1 while the login is logged in.
int KxNetTestIsLoggedIn(KxHandle login);
// The newest open login to the device at `address`:`port` (0: none), for
// hosts that know the device but not the handle.
KxHandle KxNetTestLoginTo(const char* address, int port);
// Delay between reconnection attempts (default 1000 ms).
void KxNetTestSetReconnectDelay(int milliseconds);
// 1: start calls return only after their first status callback, and the
// device messages pushed at once with the login, have run, so that they
// always come before the start call returns.
void KxNetTestSetEarlyReplies(int on);

// ---- Holding replies ----
// While held, calls of `call` wait (for KxNetConnectionStartEx and
// KxNetStartSavePasword: their reply waits) until unheld or their handle
// is stopped, in which case they answer 0.
void KxNetTestHold(const char* call);
void KxNetTestUnhold(const char* call);
// How many calls wait at the hold of `call` now.
int KxNetTestHeldCount(const char* call);

// ---- Asynchronous JSON queries ----
// How devices answer the queries started from now on: with `text` (null: the
// query's own text) and `flag`, `delayMs` after the start (negative: never).
// The default, restored by KxNetTestReset: the query's text, flag 1, at once.
// Holding "KxNetAsyncStartQueryParamJson" holds the answers (not the start);
// a held answer of a query that is stopped is dropped.
void KxNetTestSetAsyncQueryReply(const char* text, int flag, int delayMs);

// ---- Live streams ----
// 1: the preview sends nothing (and reports nothing) until unstalled, while
// the camera films on and keeps the last 2 s of it: the older frames are
// dropped up to a key frame (a group longer than 2 s is kept whole until
// the next key frame comes). Unstalled, it sends what was kept at once and
// runs on from the present, not from the frame where it stopped.
int KxNetTestStallPreview(KxHandle preview, int stalled);
// The stream breaks (status 203) and stays down until restored; an
// auto-connect preview then reports 201 and 209 and streams again.
int KxNetTestDropPreview(KxHandle preview);
int KxNetTestRestorePreview(KxHandle preview);
// Frames the data callback took, and offers it refused as "buffer full".
int KxNetTestPreviewStats(KxHandle preview, int64_t* delivered, int64_t* refused);

// ---- Downloads ----
// The next download started fails once it is `atPercent` done (0-99): it
// reports 295 with 101, then 290, and leaves no file. Holding
// "KxNetDownloadData" pauses every download where it stands.
void KxNetTestFailNextDownload(int atPercent);
// Downloads open now.
int KxNetTestOpenDownloads();

// ---- What was done ----
int KxNetTestCallCount(const char* call);
// Handles open now (connections, subscriptions, asynchronous queries,
// previews and talks).
int KxNetTestOpenHandles();
}

// One public call as the library saw it. What `arg1`, `arg2` and `data` hold:
//   KxNetConnectionStartEx: data "address:port user", arg1 AutoReconnect
//   KxNetSetAutoReconect: arg1 enable
//   KxNetGetDevInfo: arg1 size
//   KxNetSimpleCmd: arg1 CmdMainType, arg2 CmdSubType, data the payload
//   KxNetPTZControl: arg1 PtzType, arg2 channel, data the 52-byte record
//   parameter calls: arg1 ParamType; arg2 Channels.Mask[0] (record
//     queries) or Count (KxNetSetParam)
//   KxNetStartAlarmRequestInfo, KxNetStartAlarmParamInfo: arg1 the login
//   KxNetSendAlarmParamJson: data the JSON text
//   KxNetAsyncStartQueryParamJson: arg1 ParamType, arg2 the query handle
//     returned, data the JSON text
//   KxNetAsyncStopQueryParamJson: arg1 the query handle
//   KxNetQueryLog: data the 24-byte search
//   KxNetRemoteParamImportNew: arg1 the block's total size, data the block
//     as far as that size reaches
//   KxNetStartPreview: arg1 channel, arg2 stream type, data "auto" when
//     auto-connect is set
//   KxNetStopPreview: `handle` the preview, arg1 the login
//   KxNetStartDualtalk: `handle` the talk returned, arg1 the login, arg2
//     Channel, data the flags "channel", "full", "analog" as set
//   KxNetStopDualtalk: `handle` the talk
// `handle` is the login or subscription handle passed (or returned by
// start calls). Passwords are never recorded.
struct KxNetTestCall {
  std::string name;
  KxHandle handle = 0;
  int64_t arg1 = 0;
  int64_t arg2 = 0;
  std::string data;
};
// Oldest first; the last 10000 calls are kept.
std::vector<KxNetTestCall> KxNetTestCalls();

// The bytes of one KxNetSetParam call, whatever it answered.
struct KxNetTestWrite {
  KxHandle login = 0;
  uint32_t paramType = 0;
  std::vector<uint8_t> whole;               // empty: none
  std::vector<std::vector<uint8_t>> items;  // each as long as its size word
  int result = 0;
};
std::vector<KxNetTestWrite> KxNetTestWrites();

// A record as the simulated device stores it now: record `index` of the
// type, or its common block when `whole`. False when there is none.
bool KxNetTestStoredRecord(const std::string& address, int port, uint32_t paramType, int index, bool whole,
                           std::vector<uint8_t>& out);

// ---- JSON parameter writes ----
// How devices answer the asynchronous JSON writes started from now on: with
// `text` (null: the device's own answer, its profile's "jsonSetAnswer"),
// `delayMs` after the start (negative: never). The default, restored by
// KxNetTestReset: the device's answer, at once. Holding
// "KxNetAsyncStartSetParamJson" holds the answers (not the start); with
// KxNetTestSetEarlyReplies the start returns only after an answer due at
// once has run. Calls log arg1 ParamType and data the JSON text; the start
// also arg2 the handle it returned.
extern "C" void KxNetTestSetAsyncSetReply(const char* text, int delayMs);
// What a remote test or upgrade start sent, as the device got it: the call
// ("KxNetRemoteTest", "KxNetRemoteTestEx", "KxNetRemoteTestStopEx" or
// "KxNetStartRemoteUpgradeEx"), the test id, time-out and record; for an
// upgrade the 92-byte request as the 32-bit original lays it (pointers as 0)
// and the path. Kept apart from the call log: test records hold passwords.
// Holding a start call holds the answers or progress of what it started; a
// held callback of a stopped test or upgrade is dropped.
struct KxNetTestRemoteSent {
  std::string call;
  KxHandle login = 0;
  int testId = 0;
  uint32_t timeoutMs = 0;
  std::vector<uint8_t> record;
  std::string path;
};
// Oldest first; the last 1000 are kept.
std::vector<KxNetTestRemoteSent> KxNetTestRemoteSentList();
// Tests and upgrades running now (an ordinary test until its last answer).
extern "C" int KxNetTestRemoteTasks();
// What a simulated device heard of its latest talk (a new talk with the
// device starts afresh). False when it never talked since the last reset.
struct KxNetTestTalk {
  int channelTalk = 0;  // the target asked for
  int fullTalk = 0;
  int analogChannelTalk = 0;
  int channel = 0;
  int rate = 0;               // of the last frame heard; 0 before the first
  int64_t heard = 0;          // frames heard
  int64_t spoken = 0;         // frames the device sent
  std::vector<uint8_t> alaw;  // the sound heard, in order (its first 4 MB)
};
bool KxNetTestTalkHeard(const std::string& address, int port, KxNetTestTalk& out);

// ---- Record plays ----
extern "C" {
// Frames the play's data callback took and the refusals it answered; 0
// when there is no such play.
int KxNetTestRecordPlayStats(KxHandle play, int64_t* delivered, int64_t* refused);
// 1 while the play waits for KxNetReqRecordData after a refusal.
int KxNetTestRecordPlayWaiting(KxHandle play);
// The device play-control code the play runs with; -1 for no such play.
int KxNetTestRecordPlayControl(KxHandle play);
}
