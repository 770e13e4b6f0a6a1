// The playback title's time text, what the pane draws over the video (the
// PIR picture, the drag rectangle, the view markers), and a rectangle drawn
// for the page (event 117).
#include <cairo.h>

#include <cstdlib>
#include <functional>

#include "platform/Compose.h"
#include "platform/Paint.h"
#include "video/PaneTestSupport.h"

namespace {

using namespace panetest;

// Gives a pixel as 0xRRGGBB with the top byte masked off. The stride counts bytes, so the row
// offset is added to the byte pointer before the cast; x then counts whole pixels. Nothing checks
// x and y, so callers must keep them inside the image.
std::uint32_t PixelOf(cairo_surface_t* shot, int x, int y) {
  const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(shot) +
                                                           y * cairo_image_surface_get_stride(shot));
  return row[x] & 0xFFFFFF;
}

TEST_F(PaneTest, ThePlaybackTitleShowsTheTimeText) {
  CBasicVideoDlg& pane = NewPane(0, PANE_KIND_PLAYBACK);
  PaneLook look = pane.Look();
  look.titleShown = 1;
  look.titleHeight = 20;
  look.titleColor = 0xFF000080;
  pane.SetLook(look);
  pane.MoveWindow(RECT{0, 0, 320, 120});
  EXPECT_EQ(u"0000-00-00 00:00:00", pane.Look().timeText);
  // Counts light pixels in the title's last 105 columns, where the time is drawn. The pending
  // paint has to run first, or the composed picture could still hold the old text. Each call frees
  // its own shot.
  auto whiteInTimePart = [&] {
    UpdateWindow(pane.m_hWnd);
    cairo_surface_t* shot = ComposeWindow(pane.m_hWnd);
    int white = 0;  // text pixels: light in every channel (the strip is dark blue)
    for (int y = 0; y < 20; ++y)
      for (int x = 320 - 105; x < 320; ++x) {
        const std::uint32_t p = PixelOf(shot, x, y);
        // A true comparison adds 1. The strip's 0x000080 has no red or green, so plain background
        // doesn't count.
        white += (p >> 16) >= 0xA0 && ((p >> 8) & 0xFF) >= 0xA0 && (p & 0xFF) >= 0xA0;
      }
    cairo_surface_destroy(shot);
    return white;
  };
  pane.RedrawTitle();
  const int before = whiteInTimePart();
  EXPECT_GT(before, 0);
  pane.SetTitleText(u"2024-02-01 08:00:00");
  EXPECT_EQ(u"2024-02-01 08:00:00", pane.Look().timeText);
  UpdateWindow(pane.m_hWnd);
  if (const char* dir = std::getenv("KX_TEST_SHOTS"))
    SaveWindowPng(pane.m_hWnd, std::string(dir) + "/playback-title.png");
  // Only counts are compared: the new digits must light a different number of pixels than the
  // zeros did.
  EXPECT_NE(before, whiteInTimePart()) << "other digits";
  pane.SetTitleText(u"");
  EXPECT_EQ(0, whiteInTimePart());
}

TEST_F(PaneTest, ThePirItemIsDrawnAsAPictureInItsColour) {
  CBasicVideoDlg& pane = NewPane(0);
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  ASSERT_TRUE(Shown(pane));
  // Slot 11 alone: at the row's start, left 10, bottom 120 - 120 / 15 = 112.
  struct Case {
    BYTE red, green;
    std::uint32_t edge;  // the picture's edge colour, 0: no picture
  } cases[] = {{255, 0, 0xFF0000}, {0, 255, 0x00FF00}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    // The picture flag counts from the call after the one that sets it.
    pane.SetInfoOverlay(187, 0, c.red, c.green, 0, 1);
    pane.SetInfoOverlay(187, 1, c.red, c.green, 0, 1);
    EXPECT_STREQ("PIR", pane.PirItem().text);
    EXPECT_EQ(10, pane.PirItem().left);
    // Bottom 112 less top 90 makes the item 22 high, so (59, 111) below lies in its last row.
    EXPECT_EQ(90, pane.PirItem().top);
    std::vector<uint8_t> bgra;
    int w = 0, h = 0, n = 0, start = 0;
    KxPlayTestLastPicture(pane.Surface().m_hWnd, bgra, w, h, &start);
    // Waits for three pictures past the count read after the overlay changed, so that one already
    // on its way without the overlay isn't the one examined.
    ASSERT_TRUE(PumpUntil([&] { return KxPlayTestLastPicture(pane.Surface().m_hWnd, bgra, w, h, &n) && n > start + 2; },
                          std::chrono::seconds(5)));
    ASSERT_EQ(160, w);
    auto at = [&](int x, int y) {
      // Rows are packed, w * 4 bytes each, blue first; the shifts put red on top to match the edge
      // colours.
      const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
      return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
    };
    if (c.edge) {
      EXPECT_EQ(c.edge, at(10, 90));
      EXPECT_EQ(c.edge, at(59, 111));
      EXPECT_EQ(0x202020u, at(45, 108)) << "the badge";
    } else {
      // With neither red nor green the item keeps its text but gets no picture, so the badge
      // colour must be missing.
      EXPECT_NE(0x202020u, at(45, 108));
    }
    pane.SetInfoOverlay(187, 0, c.red, c.green, 0, 1);
    EXPECT_EQ('\0', pane.PirItem().text[0]);
  }
  pane.StopLive();
}

// A live pane's player picture: what the pane draws goes over the video
// once the window's thread changed it, and goes again when it ends.
TEST_F(PaneTest, DragRectangleAndMarkersShowOverTheVideoAndGo) {
  CBasicVideoDlg& pane = NewPane(0);
  ASSERT_EQ(0, pane.StartLive(deviceId, 0));
  ASSERT_TRUE(Shown(pane));
  const HWND surface = pane.Surface().m_hWnd;
  // The colour at (x, y) of a picture the player showed after now.
  auto nextPictureAt = [&](int x, int y) {
    // Reads the present count first, then pumps until two more pictures came, since the first may
    // have been composed before the change. A timeout or a point outside the picture gives
    // 0xFFFFFFFF, which no 24-bit colour equals.
    std::vector<uint8_t> bgra;
    int w = 0, h = 0, n = 0, start = 0;
    KxPlayTestLastPicture(surface, bgra, w, h, &start);
    if (!PumpUntil([&] { return KxPlayTestLastPicture(surface, bgra, w, h, &n) && n > start + 1; },
                   std::chrono::seconds(5)) ||
        x >= w || y >= h)
      return 0xFFFFFFFFu;
    const uint8_t* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
    return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
  };
  RECT client{};
  GetClientRect(pane.m_hWnd, &client);
  POINT centre{};
  ViewMarker marker{0, 0, 200, 200, 1};  // the middle of the pane
  // The numbers repeat the second posArr entry below, so the probe point belongs to the marker the
  // pane gets.
  ASSERT_TRUE(PaneMarkers::Centre(marker, RectWidth(client), RectHeight(client), centre));
  const POINT markerEdge{centre.x - PaneMarkers::kSize / 2, centre.y};  // the yellow square's left side
  const struct {
    const char* name;
    std::function<void()> on, off;
    POINT at;
    std::uint32_t colour;
  } cases[] = {
      {"drag rectangle",
       [&] {
         pane.ToggleRegionDraw();
         // lParam holds y in the high word and x in the low: a drag from (20, 30) to (100, 80),
         // whose top edge runs through (60, 30).
         pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (30 << 16) | 20);
         pane.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, (80 << 16) | 100);
       },
       [&] {
         pane.SendMessage(WM_LBUTTONUP, 0, (80 << 16) | 100);
         pane.ToggleRegionDraw();
       },
       {60, 30},
       0xFFFFFF},
      {"view markers",
       [&] { pane.SetOsdPositions(Parse(R"({"Channel":1,"posArr":[{},{"x":0,"y":0,"w":200,"h":200}]})")); },
       [&] { pane.StopMarkerEditing(); }, markerEdge, 0xFFFF00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // If the video already had this colour at the point, the next check would prove nothing.
    ASSERT_NE(c.colour, nextPictureAt(c.at.x, c.at.y)) << "the video alone";
    c.on();
    EXPECT_EQ(c.colour, nextPictureAt(c.at.x, c.at.y));
    c.off();
    EXPECT_NE(c.colour, nextPictureAt(c.at.x, c.at.y));
  }
  pane.StopLive();
}

TEST_F(PaneTest, ARectangleDrawnForThePageIsReportedOnTheRegionFrame) {
  CBasicVideoDlg& pane = NewPane(1);
  pane.ToggleRegionDraw();
  // 16 * 4.4 = 70.4 gives x 70 and 12 * 4.8 = 57.6 gives y 57, so fractions are dropped; the size
  // is 80 * 4.4 = 352 by 60 * 4.8 = 288.
  struct Case {
    POINT from, to;
    const char* data;  // scaled by 704 / 160 and 576 / 120
  } cases[] = {
      {{16, 12}, {96, 72}, R"({"Channel":1,"x":70,"y":57,"w":352,"h":288})"},
      {{96, 72}, {16, 12}, R"({"Channel":1,"x":70,"y":57,"w":352,"h":288})"},  // drawn backwards
      {{0, 0}, {160, 120}, R"({"Channel":1,"x":0,"y":0,"w":704,"h":576})"},
  };
  for (const Case& c : cases) {
    // Without this, entry 0 below could be the event of the drag before.
    page->Events().clear();
    pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (c.from.y << 16) | c.from.x);
    pane.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, (c.to.y << 16) | c.to.x);
    // Drawn backwards, the raw width is 16 - 96 = -80, so the rectangle is normalized before its
    // width is checked.
    EXPECT_GT(RectWidth(NormalizedRect(pane.DragRect())), 0);
    pane.SendMessage(WM_LBUTTONUP, 0, (c.to.y << 16) | c.to.x);
    ASSERT_TRUE(PumpUntil([&] { return !PaneEvents(117).empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(Parse(c.data), PaneEvents(117)[0]["Data"]);
    EXPECT_EQ(1, PaneEvents(117)[0]["MainType"].asInt());
    EXPECT_EQ(0, RectWidth(pane.DragRect())) << "emptied after the report";
  }
}

}  // namespace
