#include <iostream>
#include <string>

#include "common/JsonRead.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "platform/Window.h"

namespace {

bool ButtonOf(const std::string& name, MouseButton* out) {
  static const std::pair<const char*, MouseButton> kButtons[] = {
      {"left", MouseButton::Left}, {"right", MouseButton::Right}, {"middle", MouseButton::Middle}};
  for (auto& [n, b] : kButtons)
    if (name == n) {
      *out = b;
      return true;
    }
  return false;
}

}  // namespace

bool MouseStep(Host& host, const Json::Value& step) {
  HWND root = host.ControlWindow();
  const std::string action = JsonString(step, "action");
  const POINT at{JsonInt(step, "x", 0), JsonInt(step, "y", 0)};
  MouseButton button;
  if (!root || !ButtonOf(JsonString(step, "button", "left"), &button)) {
    std::cerr << "kxhost: mouse step without a control or with an unknown button\n";
    return false;
  }
  auto click = [&] {
    InjectMouseButton(root, button, true, at);
    InjectMouseButton(root, button, false, at);
  };
  if (action == "move") InjectMouseMove(root, at);
  else if (action == "down") InjectMouseButton(root, button, true, at);
  else if (action == "up") InjectMouseButton(root, button, false, at);
  else if (action == "click") click();
  else if (action == "dblclick") click(), click();
  else if (action == "wheel") InjectMouseWheel(root, at, static_cast<short>(JsonInt(step, "delta", WHEEL_DELTA)));
  else {
    std::cerr << "kxhost: unknown mouse action \"" << action << "\"\n";
    return false;
  }
  PumpMessages();
  return true;
}
