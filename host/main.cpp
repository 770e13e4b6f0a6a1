// kxhost: the browser stand-in. It embeds the video control the way a page
// does, plays a script of JSON lines against it and prints every answer and
// every event as one JSON line.
//
//   kxhost [--register LIB] [--unregister LIB] [--size WxH] [--xdg-open] [SCRIPT | -]
//
// A script line with "MainType" is a page command; a line with "host" is a
// host step:
//   {"host":"wait","match":{...},"timeout":5000}  wait for an event holding these members
//   {"host":"key","vk":27,"release":false}         a key through the keyboard hooks
//   {"host":"resize","w":800,"h":600}              move the control to a new size
//   {"host":"sleep","ms":100}                      pump for a while
// Lines that are empty or start with '#' are skipped. kxhost exits non-zero
// when a wait times out, a call fails or a line is not JSON. With --xdg-open,
// pictures and folders the page asks to show are handed to xdg-open.
#include <json/json.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/Com.h"
#include "platform/DispatchSink.h"
#include "platform/Shell.h"
#include "platform/Window.h"

namespace {

constexpr char16_t kProgId[] = u"KXVIDEO.KxVideoCtrl.1";
constexpr DISPID kSendMsgToPlugin = 1;

std::string Write(const Json::Value& v) {
  Json::StreamWriterBuilder b;
  b["indentation"] = "";
  b["emitUTF8"] = true;
  return Json::writeString(b, v);
}

bool Parse(const std::string& text, Json::Value& out) {
  Json::CharReaderBuilder b;
  std::unique_ptr<Json::CharReader> r(b.newCharReader());
  std::string errs;
  return r->parse(text.data(), text.data() + text.size(), &out, &errs);
}

// Whether `value` holds every member of `pattern` (objects compared member by
// member, everything else by equality).
bool Matches(const Json::Value& value, const Json::Value& pattern) {
  if (pattern.isObject()) {
    if (!value.isObject()) return false;
    for (const auto& key : pattern.getMemberNames())
      if (!value.isMember(key) || !Matches(value[key], pattern[key])) return false;
    return true;
  }
  if (pattern.isNumeric() && value.isNumeric()) return pattern.asDouble() == value.asDouble();
  return value == pattern;
}

struct Host {
  IDispatch* control = nullptr;
  HWND page = nullptr;
  std::vector<Json::Value> events;  // parsed events not yet matched by a wait

  void OnEvent(DISPID id, const std::u16string& text) {
    std::string utf8 = Utf8FromUtf16(text);
    Json::Value line;
    line["event"] = id == 2 ? "SendImgDataToWeb" : "SendMsgToWeb";
    Json::Value data;
    if (Parse(utf8, data)) line["data"] = data;
    else line["text"] = utf8;
    std::cout << Write(line) << std::endl;
    events.push_back(line.isMember("data") ? data : Json::Value(utf8));
  }

  bool Command(const std::string& text) {
    std::u16string arg = Utf16FromUtf8(text);
    std::u16string answer;
    bool isNull = true;
    HRESULT hr = InvokeTextMethod(control, kSendMsgToPlugin, &arg, &answer, &isNull);
    Json::Value line;
    line["answer"] = isNull ? Json::Value() : Json::Value(Utf8FromUtf16(answer));
    if (FAILED(hr)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
      line["failed"] = buf;
    }
    std::cout << Write(line) << std::endl;
    return SUCCEEDED(hr);
  }

  bool Step(const Json::Value& step) {
    std::string kind = step["host"].asString();
    if (kind == "wait") {
      const Json::Value& match = step["match"];
      int timeout = step.get("timeout", 5000).asInt();
      bool found = false;
      PumpUntil(
          [&] {
            for (size_t i = 0; i < events.size(); ++i)
              if (Matches(events[i], match)) {
                events.erase(events.begin(), events.begin() + static_cast<long>(i) + 1);
                found = true;
                return true;
              }
            return false;
          },
          std::chrono::milliseconds(timeout));
      if (!found) std::cerr << "kxhost: no event matching " << Write(match) << " within " << timeout << " ms\n";
      return found;
    }
    if (kind == "key") {
      InjectKey(static_cast<WPARAM>(step.get("vk", 27).asInt()), step.get("release", false).asBool());
      PumpMessages();
      return true;
    }
    if (kind == "resize") {
      IOleInPlaceObject* inplace = nullptr;
      if (FAILED(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace)))) return false;
      RECT r{0, 0, step.get("w", 800).asInt(), step.get("h", 600).asInt()};
      HRESULT hr = inplace->SetObjectRects(&r, &r);
      inplace->Release();
      PumpMessages();
      return SUCCEEDED(hr);
    }
    if (kind == "sleep") {
      PumpUntil([] { return false; }, std::chrono::milliseconds(step.get("ms", 100).asInt()));
      return true;
    }
    std::cerr << "kxhost: unknown host step " << kind << "\n";
    return false;
  }
};

int Usage() {
  std::cerr << "usage: kxhost [--register LIB] [--unregister LIB] [--size WxH] [--xdg-open] [SCRIPT | -]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath = "-";
  int width = 1280, height = 720;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--register" && i + 1 < argc) {
      HRESULT hr = RegisterServerLibrary(argv[++i]);
      if (FAILED(hr)) {
        std::cerr << "kxhost: registering " << argv[i] << " failed: " << std::hex << hr << "\n";
        return 1;
      }
    } else if (a == "--unregister" && i + 1 < argc) {
      return FAILED(UnregisterServerLibrary(argv[++i])) ? 1 : 0;
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return Usage();
    } else if (a == "--xdg-open") {
      SetShellHandler(OpenWithXdg);
    } else if (a.starts_with("--")) {
      return Usage();
    } else {
      scriptPath = a;
    }
  }

  std::ifstream file;
  std::istream* script = &std::cin;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "kxhost: cannot read " << scriptPath << "\n";
      return 1;
    }
    script = &file;
  }

  Host host;
  WindowParams page;
  page.rect = {0, 0, width, height};
  page.text = u"kxhost";
  page.className = "KxHostPage";
  host.page = CreatePlatformWindow(page, nullptr);
  HRESULT hr = CoCreateInstanceByProgID(kProgId, IID_IDispatch, reinterpret_cast<void**>(&host.control));
  if (FAILED(hr)) {
    std::cerr << "kxhost: cannot create the control (" << std::hex << hr << "); register it with --register\n";
    return 1;
  }
  auto* sink = new DispatchSink([&host](DISPID id, const std::u16string& text) { host.OnEvent(id, text); });
  IID events{};
  GUID::FromString("{6B1C2A41-8D3E-4F52-9A17-3C5E21B07D11}", &events);
  DWORD cookie = AdviseEvents(host.control, events, sink);
  IOleObject* ole = nullptr;
  host.control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
  RECT client{0, 0, width, height};
  ole->DoVerb(OLEIVERB_INPLACEACTIVATE, host.page, &client);

  int status = 0;
  std::string line;
  int lineNo = 0;
  while (status == 0 && std::getline(*script, line)) {
    ++lineNo;
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    Json::Value v;
    if (!Parse(line, v) || !v.isObject()) {
      std::cerr << "kxhost: line " << lineNo << " is not a JSON object\n";
      status = 1;
      break;
    }
    bool ok = v.isMember("host") ? host.Step(v) : host.Command(line);
    PumpMessages();
    if (!ok) status = 1;
  }
  PumpMessages();

  ole->Close();
  ole->Release();
  UnadviseEvents(host.control, events, cookie);
  host.control->Release();
  sink->Release();
  DestroyWindow(host.page);
  return status;
}
