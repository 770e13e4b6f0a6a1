// What the call log records of each public call (sdk/KxNetTest.h lists the
// fields); passwords and test records are never recorded.
#pragma once
#include <cstdint>
#include <string>
#include "sdk/KxNet.h"
#include "sdk/KxNetBackup.h"

namespace kxnet::entry {

struct Row {
  Row(KxHandle handle = 0, int64_t arg1 = 0, int64_t arg2 = 0, std::string data = {})
      : handle(handle), arg1(arg1), arg2(arg2), data(std::move(data)) {}
  KxHandle handle;
  int64_t arg1;
  int64_t arg2;
  std::string data;
};

// A login or a save-password operation: "address:port user".
Row LoginRow(KxHandle handle, const char* address, uint32_t port, const char* user, uint32_t autoReconnect);
Row SimpleCmdRow(KxHandle login, const SimpleCmdParam* param);
Row PtzRow(KxHandle login, uint32_t ptzType, const void* record);
// The JSON text of an alarm-parameter send, when it is well formed.
std::string AlarmJsonText(const JsonText* text);
Row RecordQueryRow(KxHandle login, const ParamQueryRequest* request);
Row LogQueryRow(KxHandle login, const LogQueryParam* param);
Row ImportRow(KxHandle login, const void* block);
// A record search; what it searched when it was taken.
Row SearchRow(KxHandle login, int64_t arg1, int64_t arg2, const RecordTime& begin, const RecordTime& end, int result);
Row DownloadRow(KxHandle handle, int channel, int streamType, const char* nameField, size_t width);
Row TalkRow(KxHandle handle, KxHandle login, const DualTalkParam* param);

// The text of a JSON request, when its length and pointer make sense.
std::string JsonRequestText(const char* text, uint32_t length);

template <typename Request>
Row TypeRow(KxHandle login, const Request* request) {
  return Row{login, request ? request->ParamType : 0};
}

template <typename Request>
Row JsonRow(KxHandle login, const Request* request, int64_t arg2) {
  return Row{login, request ? request->ParamType : 0, arg2,
             request ? JsonRequestText(request->JsonText, request->JsonLength) : std::string()};
}

}  // namespace kxnet::entry
