#include "host/HostSteps.h"

#include <chrono>
#include <iostream>
#include <string>

#include "common/Json.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "host/Steps.h"
#include "platform/Window.h"

namespace {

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

// {"host":"wait","match":{...},"timeout":ms}: takes the first event holding
// the members, dropping the events before it ("keep":true keeps them, for
// events that may come in either order).
bool Wait(Host& host, const StepLine& step) {
  const Json::Value& match = step["match"].Value();
  int timeout = JsonInt(step, "timeout", 5000);
  const bool keep = JsonBool(step, "keep", false);
  bool found = false;
  HostControl& c = host.Current();
  PumpUntil(
      [&] {
        for (size_t i = 0; i < c.events.size(); ++i)
          if (Matches(c.events[i].Value(), match)) {
            c.lastEvent = c.events[i].Value();
            c.events.erase(keep ? c.events.begin() + static_cast<long>(i) : c.events.begin(),
                           c.events.begin() + static_cast<long>(i) + 1);
            found = true;
            return true;
          }
        return false;
      },
      std::chrono::milliseconds(timeout));
  if (!found) {
    std::string pattern = JsonWrite(match);
    pattern.pop_back();  // the writer's line feed
    std::cerr << "kxhost: no event matching " << pattern << " within " << timeout << " ms\n";
  }
  return found;
}

// {"host":"key","vk":27,"release":false}: a key through the keyboard hooks.
bool Key(Host&, const StepLine& step) {
  InjectKey(static_cast<WPARAM>(JsonInt(step, "vk", 27)), JsonBool(step, "release", false));
  PumpMessages();
  return true;
}

// {"host":"resize","w":800,"h":600}: the control's new rectangle.
bool Resize(Host& host, const StepLine& step) {
  IOleInPlaceObject* inplace = nullptr;
  if (FAILED(host.control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inplace)))) return false;
  RECT r{0, 0, JsonInt(step, "w", 800), JsonInt(step, "h", 600)};
  HRESULT hr = inplace->SetObjectRects(&r, &r);
  inplace->Release();
  PumpMessages();
  return SUCCEEDED(hr);
}

// {"host":"sleep","ms":100}: pumps for a while.
bool Sleep(Host&, const StepLine& step) {
  PumpUntil([] { return false; }, std::chrono::milliseconds(JsonInt(step, "ms", 100)));
  return true;
}

// clang-format off: one row per step
const HostStep kSteps[] = {
    {"wait", Wait},           {"key", Key},
    {"resize", Resize},       {"sleep", Sleep},
    {"control", ControlStep}, {"drop", DropStep},
    {"restore", RestoreStep}, {"offline", OfflineStep},
    {"online", OnlineStep},   {"push", PushStep},
    {"hold", HoldStep},       {"unhold", UnholdStep},
    {"inject", InjectStep},   {"written", WrittenStep},
    {"dialog", DialogStep},   {"let", LetStep},
    {"mouse", MouseStep},     {"screenshot", ScreenshotStep},
    {"menu", MenuStep},       {"pointer", PointerStep},
    {"drawn", DrawnStep},     {"pixels", PixelsStep},
    {"played", PlayedStep},   {"talk", TalkStep},
};
// clang-format on

}  // namespace

bool IsHostStep(std::string_view name) {
  for (const HostStep& s : kSteps)
    if (name == s.name) return true;
  return false;
}

bool RunHostStep(Host& host, const Json::Value& line) {
  const StepLine step(line);
  for (const HostStep& s : kSteps)
    if (step.Step() == s.name) return s.run(host, step);
  std::cerr << "kxhost: unknown host step " << step.Step() << "\n";
  return false;
}
