// A playing pane's on-screen items and zoom through its player.
#include <array>

#include "sdk/LeBytes.h"
#include "video/PaneTestSupport.h"

namespace {

using namespace panetest;

// A snapshot of the player's overlay slots taken at construction. It doesn't follow later changes,
// so the test builds a new one after each step. The header has four bytes per slot, and a nonzero
// value means shown.
struct PlayerOsd {
  std::array<std::uint8_t, KXPLAY_OSD_SLOTS * 4> header{};
  std::array<OsdItem, KXPLAY_OSD_SLOTS> items{};
  explicit PlayerOsd(KxPlayer player) { KxPlayGetAllOsdstring(player, header.data(), items.data()); }
  bool Shown(int slot) const { return le::U32(header.data(), header.size(), static_cast<size_t>(slot) * 4) != 0; }
};

TEST_F(PaneTest, OverlaysReachThePlayerAndFollowTheSize) {
  CBasicVideoDlg& pane = NewPane(0);
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  ASSERT_TRUE(Shown(pane));
  pane.SetBitRate(2048);
  // Item 213 lands in slot 0, 251 in slot 10 and 208 in slot 35, which shows the bit rate set
  // above: 2048 / 1024 = 2.00.
  pane.SetInfoOverlay(213, 1, 255, 0, 0, 0);
  pane.SetInfoOverlay(251, 1, 0, 255, 0, 0);
  pane.SetInfoOverlay(208, 1, 255, 255, 255, 0);
  pane.SetInfoOverlay(4242, 1, 255, 255, 255, 0);  // unknown: nothing
  {
    PlayerOsd osd(pane.Stream().player);
    for (int slot = 0; slot < KXPLAY_OSD_SLOTS; ++slot)
      EXPECT_EQ(slot == 0 || slot == 10 || slot == 35, osd.Shown(slot)) << slot;
    EXPECT_STREQ("S", osd.items[10].text);
    EXPECT_EQ(30, osd.items[10].left);  // right after "H"
    EXPECT_STREQ("2.00 Kbps", osd.items[35].text);
    EXPECT_EQ(160 - 100, osd.items[35].left);
  }
  // Wider: the overlays move with the right edge, the letters with the bottom.
  pane.MoveWindow(RECT{0, 0, 320, 240});
  PlayerOsd osd(pane.Stream().player);
  EXPECT_TRUE(osd.Shown(0) && osd.Shown(10) && osd.Shown(35));
  EXPECT_EQ(320 - 100, osd.items[35].left);
  EXPECT_EQ(240 - 240 / 15, osd.items[0].bottom);
  pane.SetInfoOverlay(213, 0, 255, 0, 0, 0);
  PlayerOsd hidden(pane.Stream().player);
  EXPECT_FALSE(hidden.Shown(0));
  // With slot 0 hidden the row closes up: "S" moves from 30 to the row's start at 10.
  EXPECT_EQ(10, hidden.items[10].left);
  pane.StopLive();
}

TEST_F(PaneTest, DigitalZoomNarrowsAndResetsTheView) {
  CBasicVideoDlg& pane = NewPane(0);
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  ASSERT_TRUE(Shown(pane));
  pane.ToggleDigitalZoom();
  EXPECT_TRUE(pane.DigitalZoomOn());
  // 19 - 10 = 9 is under the least view size of 10, so the drag is refused and the view stays
  // empty.
  EXPECT_FALSE(pane.ZoomTo(RECT{10, 10, 19, 50}));
  EXPECT_TRUE(pane.Zoom().Empty());
  EXPECT_TRUE(pane.ZoomTo(RECT{40, 30, 120, 90}));
  EXPECT_FALSE(pane.Zoom().Empty());
  // The zoomed picture still plays.
  std::vector<uint8_t> bgra;
  int w = 0, h = 0, before = 0;
  KxPlayTestLastPicture(pane.Surface().m_hWnd, bgra, w, h, &before);
  // Counting on from the number read after the zoom shows that new pictures arrive, not old ones.
  ASSERT_TRUE(Shown(pane, before + 3));
  pane.ResetZoom();
  EXPECT_TRUE(pane.Zoom().Empty());
  EXPECT_TRUE(pane.DigitalZoomOn()) << "a right click keeps zoom on";
  pane.ToggleDigitalZoom();
  EXPECT_FALSE(pane.DigitalZoomOn());
  pane.StopLive();
}

}  // namespace
