/*
 * Builds the menu's items from a pane's state and turns a chosen id back into an event's sub-type
 * and JSON data. Both directions lean on the order of the header's id constants.
 */
#include "video/PaneMenu.h"

std::vector<PaneMenuItem> PaneMenuItems(const PaneMenuState& s) {
  std::vector<PaneMenuItem> items{{PANE_MENU_ALL_MAIN, "All MainStream", false},
                                  {PANE_MENU_ALL_SUB, "All SubStream", false},
                                  {PANE_MENU_ALL_MOBILE, "All MobileStream", false}};
  if (s.playing && !s.zeroChannel) {
    items.push_back({0, "", false});
    if (s.mainstream) items.push_back({PANE_MENU_MAIN, "MainStream", s.streamType == 0});
    if (s.substream) items.push_back({PANE_MENU_SUB, "SubStream", s.streamType == 1});
    if (s.mobilestream) items.push_back({PANE_MENU_MOBILE, "Mobilestream", s.streamType == 2});
    items.push_back({0, "", false});
    items.push_back({PANE_MENU_BIT_RATE, "Show Bit Rate", s.bitRateText});
  }
  if (s.fullScreen) {
    items.push_back({0, "", false});
    items.push_back({PANE_MENU_EXIT_FULL_SCREEN, "Exit Full Screen", false});
  }
  return items;
}

bool PaneMenuEvent(int id, bool newBitRateText, int& subType, Json::Value& data) {
  data = Json::Value(Json::objectValue);
  // Relies on the six stream ids being consecutive, with the three for all panes first.
  if (id >= PANE_MENU_ALL_MAIN && id <= PANE_MENU_MOBILE) {
    const bool all = id <= PANE_MENU_ALL_MOBILE;
    subType = 8;
    data["All"] = all ? 1 : 0;
    // Both groups run main, sub, mobile, so 30001 and 30004 both give 1, the streamType that ticks
    // "SubStream".
    data["stream"] = (id - PANE_MENU_ALL_MAIN) % 3;
    return true;
  }
  if (id == PANE_MENU_BIT_RATE) {
    subType = 107;
    data["Flag"] = newBitRateText ? 1 : 0;
    return true;
  }
  if (id == PANE_MENU_EXIT_FULL_SCREEN) {
    subType = 71;
    data["fullscreen"] = 0;
    return true;
  }
  // A separator's id 0 ends here too, with `data` emptied and `subType` left as it was.
  return false;
}
