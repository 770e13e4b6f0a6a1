// {"host":"control","create":"b"} embeds one more control in the page;
// {"host":"control","close":"b"} closes it again (as a page that removes
// its object). Lines then name their control with "on".
#include <iostream>

#include "common/Json.h"
#include "host/Host.h"
#include "host/Steps.h"
#include "platform/Window.h"

bool ControlStep(Host& host, const Json::Value& step) {
  const std::string create = JsonString(step, "create");
  const std::string close = JsonString(step, "close");
  bool ok = false;
  Json::Value line;
  if (!create.empty()) {
    ok = host.AddControl(create);
    line["control"] = create;
    line["created"] = ok;
  } else if (!close.empty()) {
    ok = host.CloseControl(close);
    line["control"] = close;
    line["closed"] = ok;
  }
  if (line.isNull()) std::cerr << "kxhost: the control step needs \"create\" or \"close\"\n";
  else PrintLine(line);
  PumpMessages();
  return ok;
}
