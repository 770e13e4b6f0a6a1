// {"host":"control","create":"b"} embeds one more control in the page;
// {"host":"control","close":"b"} closes it again (as a page that removes
// its object). Lines then name their control with "on".
#include <iostream>

#include "common/Json.h"
#include "host/Host.h"
#include "host/Steps.h"
#include "platform/Window.h"

bool ControlStep(Host& host, const StepLine& step) {
  const std::string create = JsonString(step, "create");
  const std::string close = JsonString(step, "close");
  bool ok = false;
  Json::Value line;
  if (!create.empty()) {
    ok = host.AddControl(create);
    line["control"] = create;
    line["created"] = ok;
    if (!ok)
      std::cerr << "kxhost: no control " << create << " was made: "
                << (host.Has(create) ? "the page has one of that name" : "the control could not be created") << "\n";
  } else if (!close.empty()) {
    const bool there = host.Has(close);
    if (there) LetHoldsGo(host);  // its teardown waits for the device calls under way
    ok = host.CloseControl(close);
    line["control"] = close;
    line["closed"] = ok;
    if (!there) std::cerr << "kxhost: the page has no control " << close << " to close\n";
    else if (!ok) std::cerr << "kxhost: control " << close << " is the page's first: it stays until the script ends\n";
  }
  if (line.isNull()) std::cerr << "kxhost: the control step needs \"create\" or \"close\"\n";
  else PrintLine(line);
  PumpMessages();
  return ok;
}
