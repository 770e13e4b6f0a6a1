// The pane's mouse and context menu as the owner and the page see them.
#include "platform/MenuTrack.h"
#include "video/PaneMenu.h"
#include "video/PaneTestSupport.h"

namespace {

using namespace panetest;

// Packs a point as mouse messages carry it, x in the low word and y in the high one: (19, 50)
// gives 50 * 65536 + 19 = 3276819. x must not be negative, or its sign bits would overwrite y.
LPARAM MouseAt(int x, int y) { return static_cast<LPARAM>((y << 16) | x); }

// The 9 x 40 drag comes first, while the zoom is still empty, so leaving it unchanged reads as not
// zoomed; the 80 x 70 drag then sets one. The right click clears the zoom but leaves the mode on,
// and asks for no menu (event 50005).
TEST_F(PaneTest, DraggingInDigitalZoomZoomsAndARightClickResets) {
  CBasicVideoDlg& pane = NewPane(0);
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  ASSERT_TRUE(Shown(pane));
  pane.ToggleDigitalZoom();
  struct Drag {
    POINT from, to;
    bool zoomed;
  } drags[] = {{{10, 10}, {19, 50}, false}, {{20, 20}, {100, 90}, true}};
  for (const Drag& d : drags) {
    pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MouseAt(d.from.x, d.from.y));
    pane.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MouseAt(d.to.x, d.to.y));
    pane.SendMessage(WM_LBUTTONUP, 0, MouseAt(d.to.x, d.to.y));
    EXPECT_EQ(d.zoomed, !pane.Zoom().Empty()) << d.to.x;
  }
  pane.SendMessage(WM_RBUTTONUP, 0, MouseAt(50, 50));
  EXPECT_TRUE(pane.Zoom().Empty());
  EXPECT_TRUE(pane.DigitalZoomOn());
  EXPECT_TRUE(PaneEvents(50005).empty()) << "no menu while zooming";
  pane.StopLive();
}

TEST_F(PaneTest, ARightClickAsksForTheMenuAndAChoiceBecomesAnEvent) {
  CBasicVideoDlg& pane = NewPane(2);
  // The right click goes first, so that once the left press has brought event 50000, the menu
  // request sent before it can be counted as well.
  pane.SendMessage(WM_RBUTTONUP, 0, MouseAt(50, 50));
  pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MouseAt(50, 50));
  PumpUntil([&] { return !PaneEvents(50000).empty(); }, std::chrono::seconds(5));
  ASSERT_EQ(1u, PaneEvents(50005).size());
  EXPECT_EQ(2, PaneEvents(50005)[0]["Data"]["Channel"].asInt());
  EXPECT_EQ(1u, PaneEvents(50000).size());

  // An idle pane: the three "All" items only.
  std::vector<std::u16string> texts;
  // The chooser plays the user: it gets the menu being tracked while ShowContextMenu runs, notes
  // the item texts and picks one by its text.
  SetMenuChooser([&](MenuTracking& t) {
    for (const MenuEntry& e : t.Items()) texts.push_back(e.text);
    t.ChooseText(u"All SubStream");
  });
  pane.ShowContextMenu(Parse(R"({"Mainstream":1,"Substream":1,"Mobilestream":1})"));
  EXPECT_EQ((std::vector<std::u16string>{u"All MainStream", u"All SubStream", u"All MobileStream"}), texts);

  // Playing: "Show Bit Rate" flips the flag and tells the page.
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  SetMenuChooser([&](MenuTracking& t) { t.ChooseText(u"Show Bit Rate"); });
  pane.ShowContextMenu(Parse(R"({"Mainstream":1})"));
  SetMenuChooser(nullptr);
  EXPECT_TRUE(pane.Stream().bitRateText);
  PumpUntil([&] { return !PaneEvents(107).empty() && !PaneEvents(8).empty(); }, std::chrono::seconds(5));
  // This event comes from the earlier choice in the idle menu, "All SubStream", hence All 1 and
  // stream 1.
  ASSERT_EQ(1u, PaneEvents(8).size());
  EXPECT_EQ(1, PaneEvents(8)[0]["Data"]["All"].asInt());
  EXPECT_EQ(1, PaneEvents(8)[0]["Data"]["stream"].asInt());
  ASSERT_EQ(1u, PaneEvents(107).size());
  EXPECT_EQ(1, PaneEvents(107)[0]["Data"]["Flag"].asInt());
  pane.StopLive();
}

}  // namespace

namespace {

using namespace panetest;

TEST_F(PaneTest, FisheyeMouseSelectsAViewThePageCanRead) {
  CBasicVideoDlg& pane = NewPane(0);
  pane.SetFisheyeMode(3);
  ASSERT_EQ(0, pane.StartLive(deviceId, 1));
  ASSERT_TRUE(Shown(pane));
  std::string state;
  pane.GetFishEyeState(state);
  EXPECT_EQ("{\"chSelect\":0}\n", state);
  // The middle of the pane is (80, 60); (130, 100) lies beyond it both ways, so the press selects
  // the view in that corner, number 3.
  pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (100 << 16) | 130);  // bottom right of 160 x 120
  pane.SendMessage(WM_LBUTTONUP, 0, (100 << 16) | 130);
  pane.GetFishEyeState(state);
  EXPECT_EQ("{\"chSelect\":3}\n", state);
  EXPECT_EQ(0, pane.FishEyeControl(11, 3, 1));
  EXPECT_TRUE(PaneEvents(50000).empty()) << "a fisheye press is the player's";
  pane.StopLive();
}

TEST_F(PaneTest, DraggingAMarkerReportsThePositions) {
  CBasicVideoDlg& pane = NewPane(0);
  pane.SetOsdPositions(Parse(R"({"Channel":1,"posArr":[{"x":0,"y":0,"w":160,"h":120},
                                 {"x":-40,"y":0,"w":160,"h":120}]})"));
  // Marker 1's centre: ((-40 + 80) / 160 x 160, 60) = (40, 60).
  pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (60 << 16) | 40);
  pane.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, (50 << 16) | 60);
  pane.SendMessage(WM_LBUTTONUP, 0, (50 << 16) | 60);
  ASSERT_TRUE(PumpUntil(
      [&] {
        for (const FiredEvent& e : page->Events())
          if (Parse(e.text)["SubType"] == 104) return true;
        return false;
      },
      std::chrono::seconds(5)));
  Json::Value report;
  for (const FiredEvent& e : page->Events())
    if (Parse(e.text)["SubType"] == 104) report = Parse(e.text);
  EXPECT_EQ(1, report["MainType"].asInt());
  // Four entries come back although two markers were set, so the size of the array does not tell
  // how many were set.
  ASSERT_EQ(4u, report["Data"]["posArr"].size());
  // The pane is as large as the marker's w and h, so one pixel is one unit: 20 to the right makes
  // -40 + 20 = -20. y counts upward, so dragging from 60 up to 50 gives +10.
  EXPECT_EQ(-20, report["Data"]["posArr"][1]["x"].asInt());
  EXPECT_EQ(10, report["Data"]["posArr"][1]["y"].asInt());
  EXPECT_TRUE(PaneEvents(50000).empty()) << "a press on a marker moves it";
}

}  // namespace
