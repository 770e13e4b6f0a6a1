// The network library as the control calls it.
//
// Handles (logins, alarm subscriptions, ...) are 32-bit integers, 0 meaning
// none or failure. Every later call of a login passes the login handle first.
//
// Records that hold pointers are native structs with the fields in their
// protocol order; this is a 64-bit build, so pointers (and the structs that
// hold them) are 8 bytes wide and aligned, and the structs are larger than on
// the 32-bit original. Records that cross as bytes (device information,
// device-message payloads, parameter records, the PTZ record) are byte
// buffers of a fixed size, read and written with sdk/LeBytes.h.
//
// Callbacks of connections and subscriptions run on the library's own
// threads, never on the caller's, and may run before the start call returns.
// Once a stop call returns, no callback of that handle runs or will run.
// The record callbacks of a parameter query run during the query call, on the
// caller's thread.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

typedef int KxHandle;

// ---- Start and end of use -------------------------------------------------

// Nonzero: started.
int KxNetInit();
// Stops every connection and subscription still open, then answers 1.
int KxNetRelease();
int KxNetSetEncription(int enable);

// ---- Connections ----------------------------------------------------------

// Status codes of the connection callback.
enum {
  KXNET_STATUS_LINK_LOST = 2,        // an established link dropped
  KXNET_STATUS_LOGGED_IN = 101,      // login done (again after a reconnection)
  KXNET_STATUS_UNREACHABLE = 103,    // no device answers at the address and port
  KXNET_STATUS_BAD_LOGIN = 104,      // user name or password refused
  KXNET_STATUS_PASSWORD_SAVED = 350  // the save-password operation succeeded
};

// A message the device pushes: its code, the payload record and its length.
// The payload is valid only during the call.
typedef void (*KxNetMessageCallback)(uint16_t code, const void* payload, uint32_t length, void* user);
typedef void (*KxNetStatusCallback)(int32_t status, void* user);

// Request of KxNetConnectionStartEx (56 bytes on the 32-bit original).
// The texts need to live only during the start call; the library copies them.
struct ConnectionParam {
  const char* Address;  // dotted address or host name
  uint32_t Port;
  const char* UserName;
  const char* Password;  // plain text
  uint32_t Reserved1;
  uint32_t Reserved2;
  void* User;              // handed back to both callbacks
  uint32_t AutoReconnect;  // 0 or 1
  KxNetMessageCallback MessageCallback;
  uint32_t Fixed;  // 1
  KxNetStatusCallback StatusCallback;
  uint32_t P2pType;       // 0: direct
  const char* P2pServer;  // null or a P2P server host name
  uint8_t Lan;
  uint8_t Reserved3;
  uint8_t LoginClientType;
  uint8_t Reserved4;
};

// Size of the password block of SavePasswordParam.
enum { KXNET_PASSWORD_BLOCK_SIZE = 516 };

// Request of KxNetStartSavePasword (36 bytes on the 32-bit original).
// Block is a PasswordBlock: u32 516, then the password text in bytes 4 to 259.
struct SavePasswordParam {
  const char* Address;
  uint32_t Port;
  uint32_t P2pType;
  const char* P2pServer;
  void* User;
  KxNetStatusCallback StatusCallback;
  const void* Block;
  uint32_t BlockSize;  // 516
  uint32_t Reserved;
};

// Returns the login handle (0: failed). The outcome arrives through the
// status callback: 101, or one of the failure codes above.
KxHandle KxNetConnectionStartEx(const ConnectionParam* param);
// Ends a connection or a save-password operation. Takes the address of the
// caller's handle field; the caller clears the field itself.
int KxNetConnectionStop(KxHandle* login);
// Returns a handle (0: failed); the outcome arrives through the status
// callback: 350 when the device took the password, else a failure code.
KxHandle KxNetStartSavePasword(const SavePasswordParam* param);
// 1: the connection logs in again by itself after its link dropped.
int KxNetSetAutoReconect(KxHandle login, int enable);

// ---- Device information and commands -------------------------------------

enum { KXNET_DEVICE_INFO_SIZE = 1232 };

// Fills `size` bytes (at least 1232) with the device information record.
// Nonzero: the record was filled; 0 when not logged in or the buffer is short.
int KxNetGetDevInfo(KxHandle login, void* info, int size);

// Request of KxNetSimpleCmd (16 bytes on the 32-bit original).
struct SimpleCmdParam {
  uint32_t CmdMainType;
  uint32_t CmdSubType;
  const void* Data;  // payload or null
  int32_t DataSize;  // payload length in bytes
};
// 1: sent; 0: not logged in or a bad payload.
int KxNetSimpleCmd(KxHandle login, const SimpleCmdParam* param);

// The PTZ record: 52 bytes, little-endian (channel at 0, command values at 4
// to 43, PtzType at 44, login handle at 48).
enum { KXNET_PTZ_RECORD_SIZE = 52 };
// 1: done. For PtzType 52 the word at offset 4 then holds the preset number.
// May block as long as the device takes.
int KxNetPTZControl(KxHandle login, uint32_t ptzType, void* record);

// ---- Alarm subscriptions --------------------------------------------------

// Alarm reports: a zero-terminated JSON text, its length, the report type.
typedef void (*KxNetAlarmReportCallback)(const char* json, int length, const uint8_t* reportType, void* user);
// Alarm parameters: a zero-terminated JSON text and its length.
typedef void (*KxNetAlarmParamCallback)(const char* json, int length, void* user);
// Link state of a subscription: 1 connected, 2 disconnected.
typedef void (*KxNetAlarmLinkCallback)(int state, void* user);

// Request of both alarm subscriptions (268 bytes on the 32-bit original).
struct AlarmSubscribeParam {
  union {
    KxNetAlarmReportCallback Report;  // KxNetStartAlarmRequestInfo
    KxNetAlarmParamCallback Param;    // KxNetStartAlarmParamInfo
  } DataCallback;
  KxNetAlarmLinkCallback LinkCallback;
  void* User;
  uint8_t Reserved[256];
};

// Request of KxNetSendAlarmParamJson (264 bytes on the 32-bit original).
struct JsonText {
  const char* Text;  // UTF-8, need not be zero-terminated
  uint32_t Length;   // bytes, without a terminating zero
  uint8_t Reserved[256];
};

// Start calls return the subscription handle, 0 when it failed.
KxHandle KxNetStartAlarmRequestInfo(KxHandle login, const AlarmSubscribeParam* param);
int KxNetStopAlarmRequestInfo(KxHandle* subscription);
KxHandle KxNetStartAlarmParamInfo(KxHandle login, const AlarmSubscribeParam* param);
int KxNetStopAlarmParamInfo(KxHandle* subscription);
// Sends one JSON text on an alarm-parameter subscription; 1: sent.
int KxNetSendAlarmParamJson(KxHandle subscription, const JsonText* text);

// ---- Parameters -----------------------------------------------------------

// Results of the parameter reads and writes.
enum { KXNET_PARAM_FAILED = 0, KXNET_PARAM_DONE = 1, KXNET_PARAM_NO_RIGHT = 2 };
// The third argument of the default queries.
enum { KXNET_DEFAULT_QUERY_ARG = 217 };

// Data of one record or common block, valid only during the call.
typedef void (*ParamDataCallback)(const void* data, void* user);

// Selects channels: channel c is bit c % 32 of Mask[c / 32]. 36 bytes.
struct ChannelMask {
  uint32_t Size;  // 36
  uint32_t Mask[8];
};

// Record query (32 bytes on the 32-bit original).
struct ParamQueryRequest {
  uint32_t ParamType;
  const ChannelMask* Channels;
  uint32_t WholeSize;  // 0: no common block
  ParamDataCallback WholeCallback;
  uint32_t ItemSize;
  ParamDataCallback ItemCallback;
  void* User;
  uint32_t Reserved;
};

// Buffer query (32 bytes on the 32-bit original): the library fills the
// caller's buffers before it returns.
struct ParamQueryExRequest {
  uint32_t ParamType;
  const void* Channels;  // null: every record
  void* WholeBuffer;     // null: none
  uint32_t WholeSize;
  void* ItemBuffer;  // ItemCount records of ItemSize bytes, back to back
  uint32_t ItemSize;
  uint32_t ItemCount;
  uint32_t Reserved;
};

// Write (20 bytes on the 32-bit original). Each record and the common block
// begin with a u32 holding their own size; Count records lie back to back.
struct ParamSetRequest {
  uint32_t ParamType;
  const void* Whole;  // null: none
  const void* Items;
  uint32_t Count;
  uint32_t Reserved;
};

// Search-style query of values the device does not store (44 bytes on the
// 32-bit original). Each found record arrives through ItemCallback.
struct TemporaryParamRequest {
  uint32_t ParamType;
  uint32_t Reserved1;
  const void* Input;  // input value, InputSize bytes
  uint32_t Reserved2[2];
  uint32_t InputSize;
  uint32_t Reserved3;
  uint32_t ItemSize;
  ParamDataCallback ItemCallback;
  void* User;
  uint32_t Reserved4;
};

// Results 0 failed, 1 done, 2 no right; the default queries and the buffer
// queries answer a refusal with 0, since their callers take any non-zero
// result as success. The callbacks run before the call returns: the common
// block once, then one call per record in channel order.
int KxNetQueryParam(KxHandle login, const ParamQueryRequest* request);
int KxNetQueryDefaultParam(KxHandle login, const ParamQueryRequest* request, int arg);
int KxNetQueryParamEx(KxHandle login, const ParamQueryExRequest* request);
int KxNetQueryDefaultParamEx(KxHandle login, const ParamQueryExRequest* request, int arg);
int KxNetSetParam(KxHandle login, const ParamSetRequest* request);
int KxNetQueryTemporaryParam(KxHandle login, const TemporaryParamRequest* request);

// ---- Live streams ---------------------------------------------------------

// Status codes of a preview's status callback.
enum {
  KXNET_PREVIEW_CONNECTING = 201,  // asking the device for the stream (again after a loss)
  KXNET_PREVIEW_LOST = 203,        // the stream or its link broke
  KXNET_PREVIEW_FAILED = 205,      // no such channel, or no link and no auto-connect
  KXNET_PREVIEW_STREAMING = 209    // comes right before the first frame (again after a recovery)
};

// The answer of a data callback that makes the library keep the frame and
// offer it again a little later (the player's "buffer full").
enum { KXNET_PREVIEW_BUFFER_FULL = static_cast<int>(0x8007000E) };

// One frame in the framing of sdk/KxFrame.h, valid only during the call.
// Any answer but KXNET_PREVIEW_BUFFER_FULL takes the frame.
typedef int (*KxNetPreviewDataCallback)(const void* frame, int length, void* user);
typedef void (*KxNetPreviewStatusCallback)(int32_t status, void* user);

// Request of KxNetStartPreview (36 bytes on the 32-bit original).
struct PreviewParam {
  uint32_t Channel;
  uint8_t StreamType;  // 0 main, 1 sub, ...
  uint8_t Reserved1[3];
  uint32_t Reserved2;
  uint32_t AutoConnect;  // 1: after a loss the stream comes back by itself
  KxNetPreviewDataCallback DataCallback;
  void* User;  // handed back to both callbacks
  uint32_t Reserved3;
  uint32_t Reserved4;
  KxNetPreviewStatusCallback StatusCallback;
};

// Returns the preview handle (0: no such login or no request). The outcome
// arrives through the status callback: 201, then 209 and the frames, paced
// by their timestamps; 205 when the stream cannot start. After a loss (203)
// an auto-connect preview reports 201 and, once the stream is back, 209.
// Without auto-connect a lost or failed preview stays silent until stopped.
KxHandle KxNetStartPreview(KxHandle login, const PreviewParam* param);
// Ends a preview started on `login` (1: it was open; another login stops
// nothing). Once the call returns, no callback of the preview runs or will
// run. A login that stops ends its previews.
int KxNetStopPreview(KxHandle login, KxHandle* preview);
// Bits per second the preview delivered over the last two seconds; 0 for
// an unknown preview or another login's.
uint64_t KxNetGetPreviewBitRate(KxHandle login, KxHandle preview);

// ---- Asynchronous JSON parameter queries ----------------------------------

// The answer of a query: a zero-terminated UTF-8 text and a flag, 1 when the
// device answered (the text is its JSON), 0 when it could not (the text is
// empty). The text is valid only during the call.
typedef void (*KxNetParamJsonCallback)(const char* text, int flag, void* user);

// Request of KxNetAsyncStartQueryParamJson (276 bytes on the 32-bit original).
// The text needs to live only during the start call; the library copies it.
struct ParamJsonRequest {
  uint32_t ParamType;    // 429: a JSON parameter query
  const char* JsonText;  // UTF-8, need not be zero-terminated
  uint32_t JsonLength;   // bytes, without a terminating zero
  KxNetParamJsonCallback Callback;
  void* User;  // handed back to the callback
  uint8_t Reserved[256];
};

// Returns the query handle (0: failed, e.g. not logged in). The answer comes
// once, on the library's own thread, possibly late and possibly never; the
// query stays open until stopped or until its login stops.
KxHandle KxNetAsyncStartQueryParamJson(KxHandle login, const ParamJsonRequest* request);
// Ends a query started on `login` (1: it was open). A login other than the
// query's own stops nothing and answers 0. Once the call returns, no callback
// of the query runs or will run.
int KxNetAsyncStopQueryParamJson(KxHandle login, KxHandle query);

// ---- Remote tests ---------------------------------------------------------

// A test's answer: the test id (its low 16 bits), the answer record and its
// size, and the request's User word. The record is valid only during the call.
typedef void (*KxNetRemoteTestCallback)(uint16_t testId, const void* data, int size, void* user);

// Request of the remote tests (24 bytes on the 32-bit original). The record
// needs to live only during the call; the library copies it.
struct RemoteTestParam {
  uint16_t TestType;
  uint16_t Reserved;
  const void* Data;  // the test's record, or null
  uint32_t DataSize;
  void* User;
  KxNetRemoteTestCallback Callback;
  uint32_t TimeoutMs;
};

// 1: the device took the test; its answer comes later on the library's own
// thread, possibly before the call returns, possibly never.
int KxNetRemoteTest(KxHandle login, const RemoteTestParam* param);
// A long test: runs until stopped. Returns its handle (0: not started).
KxHandle KxNetRemoteTestEx(KxHandle login, const RemoteTestParam* param);
// Stops the long test `test` of `login` with the stop request `param` (whose
// own answer may follow like a test's). Once it returns, no callback of the
// stopped test runs or will run. 1: the test was running.
int KxNetRemoteTestStopEx(KxHandle login, const RemoteTestParam* param, KxHandle test);

// ---- Remote firmware upgrade ----------------------------------------------

// Progress of an upgrade: the code, a word whose meaning depends on the code
// (a value, or the address of a progress record, hence pointer-sized), and
// the request's User word. A progress record is valid only during the call.
typedef void (*KxNetUpgradeCallback)(int code, intptr_t info, void* user);

// Request of KxNetStartRemoteUpgradeEx (92 bytes on the 32-bit original).
struct UpgradeParam {
  const char* FilePath;  // UTF-8, zero-terminated; needed only during the call
  KxNetUpgradeCallback Callback;
  void* User;
  uint32_t UpgradeType;
  uint32_t Channelmask;
  uint32_t TimeSleep;
  uint32_t Reserved1;
  uint32_t ChannelmaskEx[8];
  uint32_t Reserved2[8];
};

// The progress record of code 402 of a channel upgrade: a value at 4 and a
// signed byte at 8.
enum { KXNET_UPGRADE_PROGRESS_SIZE = 12 };

// Returns the upgrade's handle (0: not started). The upgrade runs on the
// library's own thread and reports until stopped, also after its last code.
KxHandle KxNetStartRemoteUpgradeEx(KxHandle login, const UpgradeParam* param);
// Takes the address of the caller's handle field; the caller clears it. Once
// it returns, no callback of the upgrade runs or will run. 1: it was running.
int KxNetStopRemoteUpgrade(KxHandle* upgrade);
}

// ---- JSON parameters ------------------------------------------------------

extern "C" {

// The answer to an asynchronous JSON write: 1 when the device answered (the
// text is its answer), 0 when it could not (the text is empty); the answer
// text, zero-terminated, and its length. Valid only during the call.
typedef void (*KxNetSetParamJsonCallback)(int flag, const char* text, int length, void* user);

// Request of KxNetSetParamJson and KxNetAsyncStartSetParamJson (264 bytes
// on the 32-bit original). The text needs to live only during the call.
struct ParamJsonSetRequest {
  uint32_t ParamType;    // 429: JSON parameters
  const char* JsonText;  // UTF-8, need not be zero-terminated
  uint32_t JsonLength;   // bytes, without a terminating zero
  KxNetSetParamJsonCallback Callback;
  void* User;     // handed back to the callback
  uint8_t Async;  // 1: an asynchronous write
  uint8_t Reserved[243];
};

// Reads the device's JSON parameters with the request's text (a
// ParamJsonRequest of the read): the device's answer reaches the request's
// callback (text, 1, user) before the call returns, or not at all when the
// device has none. Nonzero: the device took the request.
int KxNetQueryParamJson(KxHandle login, const ParamJsonRequest* request);
// Writes the text; nonzero: written. The callback is not called.
int KxNetSetParamJson(KxHandle login, const ParamJsonSetRequest* request);
// Starts a write whose answer comes once, on the library's own thread,
// possibly late, possibly before this call returns, possibly never. Returns
// its handle (0: not started). The write ends with its answer; a stop of its
// login ends it too, and once that stop returns its callback does not run.
KxHandle KxNetAsyncStartSetParamJson(KxHandle login, const ParamJsonSetRequest* request);
// ---- Two-way talk -----------------------------------------------------------

// The device's sound: one audio frame in the framing of sdk/KxFrame.h
// (G.711 A-law, 40 ms), valid only during the call.
typedef void (*KxNetTalkAudioCallback)(const void* frame, int length, void* user);

// Request of KxNetStartDualtalk (52 bytes on the 32-bit original). With
// neither channel flag the talk is with the device itself.
struct DualTalkParam {
  KxNetTalkAudioCallback AudioCallback;
  void* User;  // handed back to the callback
  uint32_t Reserved1[2];
  uint8_t ChannelTalk;        // 1: with the camera behind IP channel `Channel`
  uint8_t FullTalk;           // 1: that camera's full talk
  uint8_t AnalogChannelTalk;  // 1: on analog channel `Channel`, which has its own audio
  uint8_t Reserved2;
  uint32_t Channel;
  uint8_t Reserved3[28];
};

// Returns the talk handle (0: no such login, not logged in, or the device
// refused the target). The device's sound then arrives every 40 ms on the
// library's own thread, until the talk is stopped, its login stops or its
// link drops (the talk then falls silent).
KxHandle KxNetStartDualtalk(KxHandle login, const DualTalkParam* param);
// Sends one frame of the caller's sound (an audio frame of sdk/KxFrame.h,
// G.711 A-law at 8 or 16 kHz) to the device. 1: sent; 0: no such talk, its
// link is down, or no audio frame.
int KxNetSendDualtalkData(KxHandle talk, int length, const void* frame);
// Ends a talk (1: it was open). Once the call returns, no callback of the
// talk runs or will run. A login that stops ends its talks.
int KxNetStopDualtalk(KxHandle* talk);
// ---- Record search ----------------------------------------------------------

// A time on the device's calendar (8 bytes, byte-exact).
struct RecordTime {
  uint16_t Year;
  uint8_t Month;
  uint8_t Day;
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
  uint8_t Reserved;
};

// One record file as a day search delivers it: 28 bytes in the old form,
// 48 in the new one (byte-exact; the new form adds 20 reserved bytes).
struct RecordFileEntry {
  uint32_t Size;  // 28 or 48
  RecordTime Begin;
  RecordTime End;
  uint32_t Type;      // record type bits
  uint32_t FileSize;  // bytes
  uint8_t Reserved[20];
};
enum { KXNET_RECORD_ENTRY_OLD = 28, KXNET_RECORD_ENTRY_NEW = 48 };
static_assert(sizeof(RecordTime) == 8 && sizeof(RecordFileEntry) == KXNET_RECORD_ENTRY_NEW, "byte-exact records");

// One day of a month search that holds recordings.
struct RecordMonthAnswer {
  uint32_t Size;
  RecordTime Day;  // year, month and day are set
};

// Month answers: one call per day with recordings. Day answers: one call per
// file of the channel being answered, then one with null when it ends. The
// failure callback comes before that end when the channel's query failed.
// Records are valid only during the call. All run on the library's search
// thread, in the order the queries were sent.
typedef void (*KxNetRecordMonthCallback)(const RecordMonthAnswer* answer, void* user);
typedef void (*KxNetRecordFileCallback)(const RecordFileEntry* file, void* user);
typedef void (*KxNetRecordFailCallback)(int unused, void* user);

// Request of KxNetAsyncQueryRecordFileByMonth (388 bytes on the 32-bit original).
struct RecordMonthQuery {
  uint32_t ChannelMask[8];  // channel c: bit c % 32 of word c / 32
  int32_t RecordType;       // bits; -1 all
  uint8_t StreamType;
  RecordTime Begin;
  RecordTime End;
  KxNetRecordMonthCallback Callback;
  void* User;
  int32_t MDAttribute;
};

// Request of KxNetAsyncQueryRecord (152 bytes on the 32-bit original).
struct RecordQueryParam {
  int32_t QueryType;  // 102: days of a month
  int32_t Channel;    // -1: all
  RecordTime Begin;
  RecordTime End;
  int32_t RecordType;
  int32_t Reserved;
  KxNetRecordMonthCallback Callback;
  void* User;
};

// Request of KxNetAsyncQueryRecordFileByDay (368 bytes on the 32-bit original).
struct RecordDayQuery {
  int32_t Channel;
  int32_t RecordType;
  uint8_t StreamType;
  RecordTime Begin;
  RecordTime End;
  int32_t Fixed;  // 2
  KxNetRecordFileCallback FileCallback;
  void* User;
  KxNetRecordFailCallback FailCallback;
  int32_t MDAttribute;
};

// Request of KxNetAsyncQueryRecordEx (168 bytes on the 32-bit original).
struct RecordQueryExParam {
  int32_t QueryType;  // 101: files of a day
  int32_t Channel;
  RecordTime Begin;
  RecordTime End;
  int32_t RecordType;
  KxNetRecordFileCallback FileCallback;
  int32_t Reserved;
  void* User;
  uint8_t StreamType;
  KxNetRecordFailCallback FailCallback;
  int32_t MDAttribute;
};

// The query runs on the library's search thread; 1: sent, 0: refused (no
// request, unknown login or not logged in: no callback comes).
int KxNetAsyncQueryRecordFileByMonth(KxHandle login, const RecordMonthQuery* query);
int KxNetAsyncQueryRecord(KxHandle login, const RecordQueryParam* query);
int KxNetAsyncQueryRecordFileByDay(KxHandle login, const RecordDayQuery* query);
int KxNetAsyncQueryRecordEx(KxHandle login, const RecordQueryExParam* query);

// ---- Downloads ------------------------------------------------------------

// Codes of the download callback (value in brackets).
enum {
  KXNET_DOWNLOAD_ENDED = 290,     // the download is over, done or failed (0)
  KXNET_DOWNLOAD_COMPLETE = 291,  // the file stands complete under its name (0)
  KXNET_DOWNLOAD_PROGRESS = 295,  // percent done (0-100), or 101: it failed
  KXNET_DOWNLOAD_FAILED = 101     // the progress value of a failed download
};
// Runs on the download's own thread; `unused` is 0. A download whose link is
// lost fails (295 with 101, then 290, no file); one whose login is stopped
// reports the same during KxNetConnectionStop, on the caller's thread.
typedef void (*KxNetDownloadCallback)(int code, int value, int unused, void* user);

// Size of the tagged private-format header (RecordBackInfo): "BackInfo",
// u32 512, u32 channel (1-based), then MacAddr, SerialNumber and DeviceType
// in 32 bytes each. The recording file's layout: sdk/KxRecordFile.h.
enum { KXNET_BACK_INFO_SIZE = 112 };

// Request of KxNetStartDownloadByTime (568 bytes on the 32-bit original).
struct DownloadByTimeParam {
  int32_t Channel;
  int32_t FileType;  // the search's time-file type
  uint8_t StreamType;
  RecordTime Begin;
  RecordTime End;
  char FileName[256];  // zero-terminated
  int32_t Fixed;       // 1
  int64_t TotalSize;
  KxNetDownloadCallback Callback;
  void* User;
  int32_t MaxSingleFileSize;
  int32_t MDAttribute;
};

// Request of KxNetStartDownloadByFile (284 bytes on the 32-bit original).
struct DownloadByFileParam {
  int32_t Channel;
  uint8_t StreamType;
  int32_t Fixed;                // 2
  const RecordFileEntry* File;  // the file as the day search gave it
  const char* NameBlock;        // 512 bytes: the zero-terminated name in the first 256
  int32_t Fixed2;               // 1
  KxNetDownloadCallback Callback;
  void* User;
  const uint8_t* BackInfo;  // KXNET_BACK_INFO_SIZE bytes
  int32_t MDAttribute;
};

// Request of KxNetStartNewDownloadRecordEx (284 bytes on the 32-bit original).
enum { KXNET_NEW_DOWNLOAD_BLOCK = 584 };
struct NewDownloadParam {
  int32_t Channel;
  const RecordFileEntry* File;
  // KXNET_NEW_DOWNLOAD_BLOCK bytes: the zero-terminated name in the first
  // 260, u32 1 at 260, the zero-terminated password (at most 64 bytes) from 264.
  const char* NameBlock;
  int32_t Fixed;  // 1
  uint8_t Reserved;
  uint8_t StreamType;
  int32_t MDAttribute;
  KxNetDownloadCallback Callback;
  void* User;
};

// A download writes the recording into `<name>.part` at a bounded speed and
// renames it to the name when complete; a failed one leaves no file. The
// container follows the extension: .mp4 and .avi as such, .kf our own
// (sdk/KxRecordFile.h), anything else raw H.264. Returns the download handle,
// 0 when refused (unknown login, not logged in, no such channel, a name that
// is empty or maps to no folder).
KxHandle KxNetStartDownloadByTime(KxHandle login, const DownloadByTimeParam* param);
KxHandle KxNetStartDownloadByFile(KxHandle login, const DownloadByFileParam* param);
KxHandle KxNetStartNewDownloadRecordEx(KxHandle login, const NewDownloadParam* param);
// Stops a download of the new calls (File) or of the old one (Record); 1 when
// it was open. Once the call returns, no callback of it runs or will run,
// and an unfinished file is gone.
int KxNetStopDownloadFile(KxHandle* download);
int KxNetStopDownloadRecord(KxHandle* download);
}

// ---- Recorded playback ------------------------------------------------------
//
// A record play sends what a channel recorded in a span: the recordings of
// the wanted types in time order, the gaps between them skipped, as frames
// of sdk/KxFrame.h whose timestamps are the recorded time (microseconds
// since 1970, the device's calendar read as UTC), each second of it showing
// that time on its pictures. It sends as fast as the data callback takes the
// frames. Flow control: a data callback that answers 0 refuses the frame;
// the library keeps it and sends nothing more until KxNetReqRecordData asks,
// then offers that frame first, so no frame is lost. After the span's last
// frame comes one end-of-stream frame, then the status
// KXNET_RECORD_PLAY_END; the play then stays open and silent until stopped
// (or repositioned). Statuses (the preview's codes): 201 asking, 209 right
// before the first frame, 205 no such login, link or channel, 203 the link
// dropped (the play then ends), 211 the end.
// Callbacks run on the play's own thread, may run before the start call
// returns, and never run once KxNetStopRecordPlay has returned.

extern "C" {

enum { KXNET_RECORD_PLAY_END = 211 };

// One frame (sdk/KxFrame.h), valid only during the call. 0: refused (the
// player's buffer is full); any other answer takes it.
typedef int (*KxNetRecordDataCallback)(const void* frame, int length, void* user);

// Request of KxNetStartRecordPlayEx (60 bytes on the 32-bit original; the
// times are the date and time words of the request, byte for byte).
struct RecordPlayParam {
  uint32_t Channel;    // 0-based
  int32_t RecordType;  // record type bits; -1 all
  RecordTime Begin;
  RecordTime End;
  KxNetRecordDataCallback DataCallback;
  KxNetPreviewStatusCallback StatusCallback;
  void* User;  // handed back to both callbacks
  uint32_t Reserved1;
  uint32_t Reserved2;
  uint8_t StreamType;
  uint8_t PlayControl;  // device play-control code to start with (0: every frame)
  uint8_t Reserved3[2];
  int32_t MDAttribute;
  uint32_t Reserved4;
  uint32_t Reserved5;
};

// Returns the record-play handle (0: no request, no such login or not
// logged in). A channel without recordings in the span sends the end frame
// and 211 at once.
KxHandle KxNetStartRecordPlayEx(KxHandle login, const RecordPlayParam* param);
// Takes the address of the caller's handle field; the caller clears it.
// Once the call returns, no callback of the play runs or will run. 1: it
// was open. A login that stops ends its plays.
int KxNetStopRecordPlay(KxHandle* play);
// Resumes a play that paused on a refused frame (1: such a play is open;
// asking while it sends changes nothing).
int KxNetReqRecordData(KxHandle play);
// Device-side play control: 0 sends every frame; any other code makes the
// device send key frames only (no sound), for fast play. 1: such a play.
int KxNetReqRecordPlayCtrol(KxHandle play, int code);
// Moves the play to span[0]..span[1] (a RecordTime pair) and holds it: the
// kept frame is dropped and nothing is sent until KxNetReplayRecordData.
// The first frame sent from the new place carries kxframe::kNewStart, so a
// player drops what it still holds of the old place: the end-of-stream frame
// too, when the new place holds nothing. 1: such a play and a
// span whose begin is before its end.
int KxNetReposRecordData(KxHandle play, const RecordTime* span);
// Sends on after a reposition (or a refused frame). 1: such a play.
int KxNetReplayRecordData(KxHandle play);
// A play's first frame, like the first after each reposition, carries
// kxframe::kNewStart with a seek number: the one the caller named, on the
// same thread, just before the start or reposition (0 when it named none),
// as the player numbered that move (KxPlayNextSeek). Quick seeks come back
// in turn, each stream on its own thread, so the player and its group learn
// from it which seek a move answers. A second that cannot be had at the new
// place (or later) ends the play there: its end frame, flagged kxframe::kLost,
// then KXNET_PREVIEW_LOST instead of 211.
void KxNetSeekNumber(uint32_t seek);
}
