#include <iostream>

#include "common/Json.h"
#include "common/JsonRead.h"
#include "host/DrawSteps.h"
#include "host/Host.h"
#include "host/Show.h"
#include "platform/MenuTrack.h"
#include "platform/Text.h"

namespace {

// Picks by id (a number) or by item text (a string) in the open menu.
bool Pick(MenuTracking& menu, const Json::Value& choice) {
  if (choice.isIntegral())
    return choice.asLargestInt() > 0 && choice.asLargestInt() <= 0xFFFF &&
           menu.Choose(static_cast<UINT>(choice.asLargestInt()));
  if (choice.isString()) return menu.ChooseText(Utf16FromUtf8(choice.asString()));
  return false;
}

}  // namespace

bool MenuStep(Host& host, const Json::Value& step) {
  const Json::Value& choice = step["choose"];
  if (!choice.isIntegral() && !choice.isString()) {
    std::cerr << "kxhost: menu step needs \"choose\": a command id or an item's text\n";
    return false;
  }
  MenuTracking open;
  if (!open.IsOpen()) {
    host.menuChoice = choice;  // for the next popup
    return true;
  }
  if (Pick(open, choice)) return true;
  std::string text = JsonWrite(choice);
  text.pop_back();
  std::cerr << "kxhost: the open menu has no item " << text << " to choose\n";
  return false;
}

void InstallMenuChooser(Host& host) {
  SetMenuChooser([&host](MenuTracking& menu) {
    if (!host.menuChoice.isNull()) {
      const Json::Value choice = host.menuChoice;
      host.menuChoice = Json::Value();
      if (!Pick(menu, choice)) std::cerr << "kxhost: the menu has no item to match the chosen one\n";
      return;
    }
    while (menu.IsOpen() && host.runNextLine && host.runNextLine()) {}
    if (menu.IsOpen() && host.show) host.show->RunWhile([&] { return menu.IsOpen(); });
  });
}
