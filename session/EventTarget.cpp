#include "session/EventTarget.h"

#include "common/Json.h"
#include "common/TextConv.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {
bool PostRouted(HWND window, std::u16string text, LPARAM route) {
  auto* heap = new CString(std::move(text));
  if (!window || !PostMessageW(window, WM_JSON_EVENT, reinterpret_cast<WPARAM>(heap), route)) {
    delete heap;  // the window is gone: the text is lost in any case
    return false;
  }
  return true;
}
}  // namespace

bool IsImageEvent(const Json::Value& event) {
  if (!event.isObject() || !JsonHas(event, "MainType")) return false;
  const Json::Value& mainType = event["MainType"];
  return mainType.isNumeric() && mainType.isConvertibleTo(Json::uintValue) && mainType.asUInt() == 16;
}

PreparedEvent PrepareJsonEvent(const Json::Value& event) {
  // Serialise on the producer's thread; the user-interface thread only fires.
  // The writer's text holds no NUL (it escapes one), so it converts in one
  // pass rather than through the code-page call's measuring and copying.
  return PreparedEvent{Utf16FromUtf8(JsonWrite(event)), IsImageEvent(event)};
}

void PostPreparedEvent(const CEventTarget* target, const PreparedEvent& event) {
  if (!target) return;
  PostRouted(target->EventWindow(), event.text, event.image ? kRouteImg : kRouteMsg);
}

void PostJsonToControl(const CEventTarget* target, const Json::Value& event) {
  if (!target) return;
  PostPreparedEvent(target, PrepareJsonEvent(event));
}

bool PostJsonTextToControl(HWND controlWindow, const std::u16string& text) {
  return PostRouted(controlWindow, text, kRouteByText);
}
