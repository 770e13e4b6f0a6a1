// The pane's context menu: items by state, and the event of each command.
#include "video/PaneMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Items as "id" or "id*" (checked), separators as "-".
std::string Listed(const PaneMenuState& s) {
  // An item with id 0 is a separator and prints as "-" whatever its checked flag says.
  std::string out;
  for (const PaneMenuItem& i : PaneMenuItems(s)) {
    if (!out.empty()) out += " ";
    out += i.id ? std::to_string(i.id) + (i.checked ? "*" : "") : "-";
  }
  return out;
}

// Each row fixes the whole menu in order, so an extra or misplaced item fails it too. Separators
// stay when the group between them is empty: playing with no stream flag gives "- -" before 30007.
// A zero channel keeps just the first three items, even while playing.
TEST(PaneMenu, ItemsFollowThePanesState) {
  struct Case {
    const char* name;
    PaneMenuState state;
    std::string items;
  } cases[] = {
      {"idle", {}, "30000 30001 30002"},
      {"idle in full screen", {.fullScreen = true}, "30000 30001 30002 - 30006"},
      {"zero channel", {.playing = true, .zeroChannel = true}, "30000 30001 30002"},
      {"playing, no stream flags", {.playing = true}, "30000 30001 30002 - - 30007"},
      {"playing the sub stream",
       {.playing = true, .mainstream = true, .substream = true, .mobilestream = true, .streamType = 1},
       "30000 30001 30002 - 30003 30004* 30005 - 30007"},
      {"bit rate shown, full screen",
       {.playing = true, .mainstream = true, .bitRateText = true, .fullScreen = true},
       "30000 30001 30002 - 30003* - 30007* - 30006"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.items, Listed(c.state)) << c.name;
}

// The stream is counted from the start of each group of three, so 30002 gives 2 with All=1 and
// 30005 gives 30005 - 30003 = 2 with All=0. 29999 and 30008 are the nearest ids outside the
// accepted range.
TEST(PaneMenu, CommandsBecomePaneEvents) {
  struct Case {
    int id;
    bool ok;
    int subType;
    const char* data;
  } cases[] = {
      {30000, true, 8, "All=1 stream=0"},
      {30002, true, 8, "All=1 stream=2"},
      {30003, true, 8, "All=0 stream=0"},
      {30005, true, 8, "All=0 stream=2"},
      {30006, true, 71, "fullscreen=0"},
      {30007, true, 107, "Flag=1"},
      {29999, false, 0, ""},
      {30008, false, 0, ""},
  };
  for (const Case& c : cases) {
    int sub = 0;
    Json::Value data;
    ASSERT_EQ(c.ok, PaneMenuEvent(c.id, true, sub, data)) << c.id;
    if (!c.ok) continue;
    std::string flat;
    // getMemberNames returns the names sorted, capitals first, so "All" comes before "stream" in
    // the expected text.
    for (const std::string& key : data.getMemberNames())
      flat += (flat.empty() ? "" : " ") + key + "=" + std::to_string(data[key].asInt());
    EXPECT_EQ(c.subType, sub) << c.id;
    EXPECT_EQ(c.data, flat) << c.id;
  }
}

}  // namespace
