/*
 * Turns a script line into mouse input injected into the control's window, and prints the
 * pointer's state as a line of JSON. MouseStep checks the window, button and keys before it
 * injects anything, then sets the held keys, performs one action, clears the keys and pumps
 * messages. PointerStep injects nothing: it reads back position, cursor and clip rectangle.
 */
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>

#include "common/JsonRead.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "platform/Clock.h"
#include "platform/CursorImage.h"
#include "platform/Window.h"

namespace {

// Leaves *out as it was when the name is unknown.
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

bool MouseStep(Host& host, const StepLine& step) {
  HWND root = host.ControlWindow();
  const std::string action = JsonString(step, "action");
  const POINT at{JsonInt(step, "x", 0), JsonInt(step, "y", 0)};
  MouseButton button = MouseButton::Left;
  if (!root || !ButtonOf(JsonString(step, "button", "left"), &button)) {
    std::cerr << "kxhost: mouse step without a control or with an unknown button\n";
    return false;
  }
  // "keys":["shift","ctrl"]: held for this step only.
  WPARAM keys = 0;
  // The keys are gathered in a local first, so an unknown name returns with no key set. An entry
  // that is not a string becomes "" and is refused too.
  for (const Json::Value& key : step["keys"].Value()) {
    const std::string name = key.isString() ? key.asString() : "";
    if (name == "shift") keys |= MK_SHIFT;
    else if (name == "ctrl") keys |= MK_CONTROL;
    else {
      std::cerr << "kxhost: unknown mouse key \"" << name << "\"\n";
      return false;
    }
  }
  // This state outlasts the call, so each way out from here on has to set it back to 0.
  SetMouseKeys(keys);
  // Each press carries the time of its step, as a window system stamps its
  // input: the two presses of "dblclick" are one double click however long
  // the control takes over the first.
  const auto stamp = static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count());
  // Press and release share one time. With a stamp of 5000, "dblclick" sends its first pair at
  // 5000 and its second at 5100.
  auto click = [&](std::uint32_t at_ms) {
    InjectMouseButton(root, button, true, at, at_ms);
    InjectMouseButton(root, button, false, at, at_ms);
  };
  if (action == "move") InjectMouseMove(root, at);
  else if (action == "down") InjectMouseButton(root, button, true, at, stamp);
  else if (action == "up") InjectMouseButton(root, button, false, at, stamp);
  else if (action == "click") click(stamp);
  else if (action == "dblclick") click(stamp), click(stamp + 100);
  else if (action == "wheel") InjectMouseWheel(root, at, static_cast<short>(JsonInt(step, "delta", WHEEL_DELTA)));
  else {
    SetMouseKeys(0);
    std::cerr << "kxhost: unknown mouse action \"" << action << "\"\n";
    return false;
  }
  SetMouseKeys(0);
  PumpMessages();
  return true;
}

bool PointerStep(Host&, const StepLine&) {
  // Pending messages are handled first, since they may still change the cursor or the clip.
  PumpMessages();
  POINT at{};
  GetCursorPos(&at);
  RECT clip{};
  GetClipCursor(&clip);
  Json::Value pointer(Json::objectValue);
  pointer["x"] = at.x;
  pointer["y"] = at.y;
  pointer["cursor"] = CursorId(GetCursor());
  // Edges, not a size: a clip at 10,20 that is 100 wide and 50 high prints [10,20,110,70].
  for (LONG v : {clip.left, clip.top, clip.right, clip.bottom}) pointer["clip"].append(v);
  Json::Value line(Json::objectValue);
  line["pointer"] = pointer;
  PrintLine(line);
  return true;
}
