// The one-rectangle and clip regions: their loads, the first drag as the
// band from the press, handles and moves kept inside the picture.
#include "region/OneRectRegion.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "platform/Cursor.h"
#include "region/ClipRegion.h"
#include "testing/JsonTestSupport.h"

namespace {

// The same size as the reference picture, so client and reference points agree and the handle
// tolerance is 10.
constexpr SIZE kClient{704, 576};

// Hovers first without a button, as a real pointer would, then presses at the same point.
void Drag(OneRectRegion& r, POINT from, std::initializer_list<POINT> moves, UINT keys = MK_LBUTTON) {
  r.Move(kClient, from, 0);
  r.Press(kClient, from);
  for (POINT p : moves) r.Move(kClient, p, keys);
  r.Release();
}

TEST(OneRectRegion, KeySetsRoundTrip) {
  const std::pair<const RectKeys*, const char*> cases[] = {
      {&kRoiKeys, R"({"Rect_h":100,"Rect_w":200,"Rect_x":100,"Rect_y":50})"},
      {&kMeterKeys, R"({"height":100,"left":100,"top":50,"width":200})"},
      {&kNewUserKeys, R"({"h":100,"w":200,"x":100,"y":50})"},
  };
  for (const auto& [keys, json] : cases) {
    OneRectRegion r(*keys);
    r.Load(Parse(json));
    EXPECT_EQ(JsonWrite(r.Regions()), std::string(json) + "\n");
    // Keys that are missing or of the wrong kind read as 0, so this load empties the rectangle
    // instead of keeping the old one.
    r.Load(Parse(R"({"Rect_x":"a"})"));
    EXPECT_EQ(r.m_rcRegion, RECT{});
  }
}

TEST(OneRectRegion, DrawnThenResizedAndMoved) {
  OneRectRegion r(kRoiKeys);
  Drag(r, {100, 100}, {{50, 50}, {200, 200}});
  EXPECT_EQ(r.m_rcRegion, (RECT{100, 100, 200, 200}));  // the band from the press
  OneRectRegion s(kRoiKeys);
  Drag(s, {100, 100}, {{200, 180}, {300, 250}});
  EXPECT_EQ(s.m_rcRegion, (RECT{100, 100, 300, 250}));
  Drag(s, {500, 400}, {{600, 500}});  // outside: nothing
  EXPECT_EQ(s.m_rcRegion, (RECT{100, 100, 300, 250}));
  // One pixel outside the corner is still within the handle's tolerance; (200, 105) lies near the
  // middle of the top edge.
  EXPECT_EQ(s.Move(kClient, {301, 251}, 0), IDC_SIZENWSE);
  EXPECT_TRUE(s.m_bOwnCursor);
  EXPECT_EQ(s.Move(kClient, {200, 105}, 0), IDC_SIZENS);
  Drag(s, {300, 250}, {{305, 255}, {310, 260}, {315, 265}, {320, 270}});  // the corner, within its box
  EXPECT_EQ(s.m_rcRegion, (RECT{100, 100, 320, 270}));
  Drag(s, {200, 200}, {{210, 200}, {220, 210}}, MK_LBUTTON | MK_SHIFT);  // Shift: nothing
  EXPECT_EQ(s.m_rcRegion, (RECT{100, 100, 320, 270}));
  // The steps are 100, 200 and 200. The first two bring the left side to 400; the third would put
  // the right side at 820, past 704, and is refused whole.
  Drag(s, {200, 200}, {{300, 200}, {500, 200}, {700, 200}});  // the move stops inside
  EXPECT_EQ(s.m_rcRegion, (RECT{400, 100, 620, 270}));
}

// A clip that does not fit goes to the origin with its size kept: 1500 + 640 is past 1920, while
// 1200 + 640 = 1840 fits. A zero res_w leaves both default reference sizes.
TEST(ClipRegion, LoadsAndStopsAtTheEdge) {
  ClipRegion c;
  c.Load(Parse(R"({"rect":{"x":1500,"y":100,"w":640,"h":360},"res_w":1920,"res_h":1080,"w":640,"h":360})"));
  EXPECT_EQ(c.m_rcClip, (RECT{0, 0, 640, 360}));
  c.Load(Parse(R"({"rect":{"x":1200,"y":100,"w":640,"h":360},"w":640,"h":360})"));
  EXPECT_EQ(c.m_rcClip, (RECT{1200, 100, 1840, 460}));
  ClipRegion zero;
  zero.Load(Parse(R"({"res_w":0,"res_h":1080})"));
  EXPECT_EQ(zero.m_nRefWidth, 704);
  EXPECT_EQ(zero.m_nRefHeight, 576);
  c.Load(Parse(R"({"rect":{"x":1700,"y":100},"w":200,"h":100})"));
  const SIZE client{960, 540};  // half the picture
  c.Press(client, {900, 60});
  // One client pixel is 2 in the picture, so the right side gets from 1900 to 1920 in ten steps
  // and the other fifty change nothing.
  for (int x = 901; x <= 960; ++x) c.Move(client, {x, 60}, MK_LBUTTON);
  c.Release();
  EXPECT_EQ(c.m_rcClip, (RECT{1720, 100, 1920, 200}));
  c.Press(client, {870, 60});
  c.Move(client, {800, 60}, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(c.m_rcClip.left, 1720);
}

}  // namespace
