#include <iostream>

#include "common/JsonRead.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "platform/Compose.h"
#include "platform/ComposeScreen.h"
#include "platform/Window.h"

bool ScreenshotStep(Host& host, const Json::Value& step) {
  const std::string path = JsonString(step, "path");
  if (path.empty()) {
    std::cerr << "kxhost: screenshot step without a \"path\"\n";
    return false;
  }
  PumpMessages();  // what waits to be painted first
  const bool screen = JsonBool(step, "screen");
  if (!(screen ? SaveScreenPng(path) : SaveWindowPng(host.ControlWindow(), path))) {
    std::cerr << "kxhost: cannot write the screenshot " << path << "\n";
    return false;
  }
  return true;
}
