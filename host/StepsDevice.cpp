// Steps on the simulated devices, through the network library's test API.
// A device is named by "ip" and "port" (the built-in demo recorder,
// 127.0.0.1:6000, when left out); steps on a link act on the newest login
// to it. Each step prints {"device":step,...,"result":n} and fails on 0.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/Json.h"
#include "host/Host.h"
#include "host/Steps.h"
#include "platform/Window.h"
#include "sdk/KxNetTest.h"

namespace {

struct Device {
  std::string ip;
  int port;
  explicit Device(const StepLine& step) : ip(JsonString(step, "ip", "127.0.0.1")), port(JsonInt(step, "port", 6000)) {}
  KxHandle Login() const { return KxNetTestLoginTo(ip.c_str(), port); }
};

bool Report(const char* name, const StepLine& step, int result, Json::Value extra = Json::Value()) {
  Json::Value line = extra.isObject() ? extra : Json::Value(Json::objectValue);
  line["device"] = name;
  if (JsonHas(step, "ip") || JsonHas(step, "port")) {
    line["ip"] = Device(step).ip;
    line["port"] = Device(step).port;
  }
  line["result"] = result;
  PrintLine(line);
  PumpMessages();
  if (result == 0) std::cerr << "kxhost: device step " << name << " did nothing\n";
  return result != 0;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// Bytes from hex text; false on an odd length or a character that is no digit.
bool FromHex(const std::string& text, std::vector<uint8_t>& out) {
  if (text.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned v = 0;
    if (std::sscanf(text.c_str() + i, "%2x", &v) != 1) return false;
    out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

std::string Text(const StepLine& member) {
  const Json::Value& v = member.Value();
  if (v.isString()) return v.asString();
  std::string text = JsonWrite(v);
  text.pop_back();  // the writer's line feed
  return text;
}

}  // namespace

// {"host":"drop","status":2}: the link drops with the status and stays down.
bool DropStep(Host&, const StepLine& step) {
  return Report("drop", step, KxNetTestDropLink(Device(step).Login(), JsonInt(step, "status", 2)));
}

// {"host":"restore"}: the dropped link may come back (automatic reconnection).
bool RestoreStep(Host&, const StepLine& step) {
  return Report("restore", step, KxNetTestRestoreLink(Device(step).Login()));
}

// {"host":"offline","status":2}: every link drops, logins fail until online.
bool OfflineStep(Host&, const StepLine& step) {
  Device d(step);
  return Report("offline", step, KxNetTestSetDeviceOnline(d.ip.c_str(), d.port, 0, JsonInt(step, "status", 2)));
}

bool OnlineStep(Host&, const StepLine& step) {
  Device d(step);
  return Report("online", step, KxNetTestSetDeviceOnline(d.ip.c_str(), d.port, 1, 0));
}

// {"host":"push","message":215,"hex":"02000000..."} a device message now;
// {"host":"push","alarmReport":{...},"reportType":1} an alarm report;
// {"host":"push","alarmParam":{...}} alarm parameters.
bool PushStep(Host&, const StepLine& step) {
  const KxHandle login = Device(step).Login();
  if (JsonHas(step, "message")) {
    std::vector<uint8_t> payload;
    if (!FromHex(JsonString(step, "hex"), payload)) {
      std::cerr << "kxhost: push: \"hex\" is no hex text\n";
      return false;
    }
    int result =
        KxNetTestPushMessage(login, JsonInt(step, "message"), payload.data(), static_cast<int>(payload.size()));
    return Report("push", step, result);
  }
  if (JsonHas(step, "alarmReport"))
    return Report("push", step,
                  KxNetTestPushAlarmReport(login, Text(step["alarmReport"]).c_str(), JsonInt(step, "reportType", 0)));
  if (JsonHas(step, "alarmParam"))
    return Report("push", step, KxNetTestPushAlarmParam(login, Text(step["alarmParam"]).c_str()));
  std::cerr << "kxhost: push needs \"message\", \"alarmReport\" or \"alarmParam\"\n";
  return false;
}

// {"host":"hold","call":"KxNetQueryParam"}: calls of that name wait (and the
// replies of start calls) until {"host":"unhold","call":...}.
bool HoldStep(Host& host, const StepLine& step) {
  const std::string call = JsonString(step, "call");
  KxNetTestHold(call.c_str());
  host.held.insert(call);
  return Report("hold", step, 1);
}

bool UnholdStep(Host& host, const StepLine& step) {
  const std::string call = JsonString(step, "call");
  host.held.erase(call);
  Json::Value extra(Json::objectValue);
  extra["waiting"] = KxNetTestHeldCount(call.c_str());
  KxNetTestUnhold(call.c_str());
  return Report("unhold", step, 1, extra);
}

// {"host":"inject","call":"KxNetQueryParam","result":2}: the next call of
// that name answers the result without doing anything; with "records" a
// parameter query delivers that many records first.
bool InjectStep(Host&, const StepLine& step) {
  const std::string call = JsonString(step, "call");
  const int result = JsonInt(step, "result");
  if (JsonHas(step, "records")) KxNetTestInjectPartial(call.c_str(), JsonInt(step, "records"), result);
  else KxNetTestInjectResult(call.c_str(), result);
  return Report("inject", step, 1);
}

// {"host":"talk"}: whom the device's latest talk is with (the target it was
// asked for) and the rate it hears, once it has heard a frame (within
// "timeout" ms, 5000).
bool TalkStep(Host&, const StepLine& step) {
  Device d(step);
  KxNetTestTalk talk;
  bool found = false;
  PumpUntil([&] { return (found = KxNetTestTalkHeard(d.ip, d.port, talk)) && talk.heard > 0; },
            std::chrono::milliseconds(JsonInt(step, "timeout", 5000)));
  Json::Value line(Json::objectValue);
  line["with"] = !found                   ? "nobody"
                 : talk.analogChannelTalk ? "analog channel"
                 : talk.channelTalk       ? "IP channel"
                                          : "the device";
  if (talk.analogChannelTalk || talk.channelTalk) line["channel"] = talk.channel;
  line["fullTalk"] = talk.fullTalk;
  line["rate"] = talk.rate;
  return Report("talk", step, found && talk.heard > 0 ? 1 : 0, line);
}

// {"host":"written","type":716}: the bytes of the last write of that
// ParamType as hex, the common block and each record, with its result.
bool WrittenStep(Host&, const StepLine& step) {
  const unsigned type = JsonUInt(step, "type");
  std::vector<KxNetTestWrite> writes = KxNetTestWrites();
  for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
    if (it->paramType != type) continue;
    Json::Value line(Json::objectValue);
    line["written"] = type;
    line["result"] = it->result;
    if (!it->whole.empty()) line["whole"] = Hex(it->whole);
    line["items"] = Json::Value(Json::arrayValue);
    for (const auto& item : it->items) line["items"].append(Hex(item));
    PrintLine(line);
    return true;
  }
  Json::Value line(Json::objectValue);
  line["written"] = type;
  line["result"] = Json::Value();
  PrintLine(line);
  return true;
}

void LetHoldsGo(Host& host) {
  for (const std::string& call : host.held) KxNetTestUnhold(call.c_str());
  host.held.clear();
}
