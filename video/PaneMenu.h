// The pane's context menu: which items it holds for the pane's state, and
// the pane event each command sends. The pane changes no stream itself;
// the page answers the events with commands.
#pragma once
#include <json/json.h>

#include <vector>

struct PaneMenuState {
  bool playing = false;
  bool zeroChannel = false;
  bool mainstream = false;  // the page's "Mainstream", "Substream", "Mobilestream" flags
  bool substream = false;
  bool mobilestream = false;
  int streamType = 0;
  bool bitRateText = false;
  bool fullScreen = false;
};

struct PaneMenuItem {
  int id;  // 0: a separator
  const char* text;
  bool checked;
};

enum : int {
  PANE_MENU_ALL_MAIN = 30000,
  PANE_MENU_ALL_SUB = 30001,
  PANE_MENU_ALL_MOBILE = 30002,
  PANE_MENU_MAIN = 30003,
  PANE_MENU_SUB = 30004,
  PANE_MENU_MOBILE = 30005,
  PANE_MENU_EXIT_FULL_SCREEN = 30006,
  PANE_MENU_BIT_RATE = 30007
};

std::vector<PaneMenuItem> PaneMenuItems(const PaneMenuState& state);

// The pane event of a chosen command: its sub-type and data; false for an
// id that is no command of the menu.
bool PaneMenuEvent(int id, bool newBitRateText, int& subType, Json::Value& data);
