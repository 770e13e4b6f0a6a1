/*
 * Drives popup menus from a script, with a choice given before or during the popup. If no menu is
 * open, MenuStep parks the choice and its line number in the host, and the chooser set by
 * InstallMenuChooser applies it when a menu opens. If one is open, the step picks from it
 * directly. MenuChoiceTaken reports a parked choice that was not used.
 */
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
  // Ids 1 to 65535 reach the menu; 0 and 65536 are refused here.
  if (choice.isIntegral())
    return choice.asLargestInt() > 0 && choice.asLargestInt() <= 0xFFFF &&
           menu.Choose(static_cast<UINT>(choice.asLargestInt()));
  if (choice.isString()) return menu.ChooseText(Utf16FromUtf8(choice.asString()));
  return false;
}

std::string Shown(const Json::Value& choice) {
  std::string text = JsonWrite(choice);
  text.pop_back();  // the writer's line feed
  return text;
}

}  // namespace

bool MenuStep(Host& host, const StepLine& step) {
  const Json::Value& choice = step["choose"].Value();
  if (!choice.isIntegral() && !choice.isString()) {
    std::cerr << "kxhost: menu step needs \"choose\": a command id or an item's text\n";
    return false;
  }
  MenuTracking open;
  if (!open.IsOpen()) {
    if (!host.menuChoice.isNull()) {
      std::cerr << "kxhost: line " << host.menuLine << ": no menu took the choice " << Shown(host.menuChoice)
                << " before line " << host.line << " chose again\n";
      return false;
    }
    host.menuChoice = choice;  // for the next popup
    host.menuLine = host.line;
    return true;
  }
  if (Pick(open, choice)) return true;
  std::cerr << "kxhost: the open menu has no item " << Shown(choice) << " to choose\n";
  return false;
}

bool MenuChoiceTaken(const Host& host) {
  if (host.menuChoice.isNull()) return true;
  std::cerr << "kxhost: line " << host.menuLine << ": no menu opened to take the choice " << Shown(host.menuChoice)
            << "\n";
  return false;
}

void InstallMenuChooser(Host& host) {
  SetMenuChooser([&host](MenuTracking& menu) {
    if (!host.menuChoice.isNull()) {
      const Json::Value choice = host.menuChoice;
      // Emptied before the pick, so a choice that fails is neither offered to the next popup nor
      // reported again by MenuChoiceTaken.
      host.menuChoice = Json::Value();
      if (!Pick(menu, choice)) {
        std::cerr << "kxhost: line " << host.menuLine << ": the menu that opened has no item " << Shown(choice)
                  << " to choose\n";
        // The step that parked the choice has already returned true, so the failure has to be
        // recorded on the host.
        host.failed = true;
      }
      return;
    }
    // With nothing parked, further script lines run while the menu is still open, until one closes
    // it or runNextLine returns false.
    while (menu.IsOpen() && host.runNextLine && host.runNextLine()) {}
    if (menu.IsOpen() && host.show) host.show->RunWhile([&] { return menu.IsOpen(); });
  });
}
