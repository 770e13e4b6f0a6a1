/*
 * Draws rules into a memory bitmap and checks single pixels, the stored check boxes and the
 * returned text box. Client, surface and reference size are all 704 x 576, so a rule's coordinates
 * are also the pixels to look for. Each line case gets a new picture, so colours from one drawing
 * cannot satisfy the next.
 */
#include "region/RuleDrawing.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/Bitmap.h"
#include "platform/Dc.h"
#include "region/RegionDraw.h"

namespace {

// A 704 x 576 picture drawn as the editor of the same client size would.
struct Picture {
  Picture() {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, 704, 576);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, 704, 576};
    // A new bitmap's contents are not defined, so it is filled before any colour is looked for.
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &all, black);
    DeleteObject(black);
    canvas = RuleCanvas{dc, SIZE{704, 576}, 704, 576, 704, 576};
  }
  ~Picture() {
    // The bitmap has to leave the device context before it can be deleted, and the context goes
    // last.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Whether a pixel within one of (x, y) has the colour (2-pixel pens).
  bool Near(int x, int y, COLORREF color) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (GetPixel(dc, x + dx, y + dy) == color) return true;
    return false;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  RuleCanvas canvas;
};

// Takes at most four corners, the size of pt. The third initializer, 1, marks each as placed;
// corners not given stay unplaced.
AreaRule Area(std::initializer_list<POINT> corners, bool select) {
  AreaRule rule;
  int j = 0;
  for (POINT p : corners) rule.pt[j++] = RegionPoint{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y), 1};
  rule.bComplete = 1;
  rule.bSelect = select;
  return rule;
}

}  // namespace

TEST(RuleDrawing, AreaOutlineCheckBoxAndHandles) {
  Picture pic;
  AreaRule rule = Area({{100, 100}, {300, 100}, {300, 300}, {100, 300}}, false);
  DrawAreaOutline(pic.canvas, rule, 4);
  std::u16string name = u"door";
  DrawAreaCheck(pic.canvas, rule, 4, 0, &name);
  EXPECT_TRUE(pic.Near(200, 100, kRegionYellow));
  EXPECT_TRUE(pic.Near(100, 200, kRegionYellow));
  EXPECT_EQ(rule.rcCheck, (RECT{100, 100, 115, 115}));
  EXPECT_TRUE(pic.Near(108, 100, kRegionRed));  // the check box's top
  EXPECT_FALSE(pic.Near(300, 300, kRegionRed));  // no handles

  // A second picture is needed because the first already holds the yellow outline, which would
  // hide whether the tick was drawn.
  Picture selected;
  rule.bSelect = 1;
  DrawAreaOutline(selected.canvas, rule, 4);
  DrawAreaCheck(selected.canvas, rule, 4, 0, &name);
  EXPECT_TRUE(selected.Near(200, 100, kRegionRed));
  EXPECT_EQ(GetPixel(selected.dc, 300, 300), kRegionRed);  // P2's handle
  EXPECT_TRUE(selected.Near(107, 113, kRegionYellow));     // the tick
}

// Edge 2 runs from (100, 150) to corner (2 + 1) mod 3 = 0 at (10, 10), and its middle is (55, 80).
// With a count of 4 that edge would be missing, as corner 3 is not placed.
TEST(RuleDrawing, AThreeCornerOutlineIsClosed) {
  Picture pic;
  const AreaRule rule = Area({{10, 10}, {200, 10}, {100, 150}}, false);
  DrawAreaOutline(pic.canvas, rule, 3);
  EXPECT_TRUE(pic.Near(105, 10, kRegionYellow));
  EXPECT_TRUE(pic.Near(150, 80, kRegionYellow));
  EXPECT_TRUE(pic.Near(55, 80, kRegionYellow));  // the closing edge back to P0
}

TEST(RuleDrawing, CrossingArrowsByType) {
  struct Case {
    int type;
    bool crossing;
    bool down, up;  // an arrow toward M2 (below), toward M1 (above)
  } cases[] = {{0, true, false, true}, {1, true, true, false}, {2, true, true, true},
               {1, false, true, false}, {2, false, false, true}};
  for (const Case& c : cases) {
    Picture pic;
    LineRule rule;
    rule.seg[0].A = RegionPoint{100, 300, 1};
    rule.seg[0].B = RegionPoint{600, 300, 1};
    rule.bComplete = 1;
    rule.nType = static_cast<std::uint8_t>(c.type);
    DrawLineRule(pic.canvas, rule, 0, c.crossing);
    // The line's middle is (350, 300). Letter boxes end 35 pixels from it for marks at 50, and 25
    // for marks at 30, so 40 and 28 fall between letter and mark.
    const int reach = c.crossing ? 40 : 28;  // on the shaft, clear of the letters
    EXPECT_EQ(pic.Near(350, 300 + reach, kRegionCyan), c.down) << c.type << " " << c.crossing;
    EXPECT_EQ(pic.Near(350, 300 - reach, kRegionCyan), c.up) << c.type << " " << c.crossing;
    EXPECT_TRUE(pic.Near(200, 300, kRegionYellow));
    // A line's check box sits above its first end, from 285 to 300, whereas an area's hangs below
    // P0.
    EXPECT_EQ(rule.rcCheck, (RECT{100, 285, 115, 300}));
  }
}

TEST(RuleDrawing, RangeBoxAndErrorTextPlace) {
  Picture pic;
  DrawRangeBox(pic.dc, RECT{1, 1, 38, 38});
  // The right and bottom edges lie on coordinate 38 itself, and column 39 stays free.
  EXPECT_EQ(GetPixel(pic.dc, 38, 20), kRegionRed);
  EXPECT_EQ(GetPixel(pic.dc, 20, 38), kRegionRed);
  EXPECT_NE(GetPixel(pic.dc, 39, 20), kRegionRed);
  // In order: a box that fits, one past both edges, one past the right only and one past the
  // bottom only.
  struct Case {
    RECT error, box;
  } cases[] = {
      {{10, 100, 130, 115}, {10, 100, 130, 115}},
      {{650, 570, 770, 585}, {530, 555, 650, 570}},
      {{650, 100, 770, 115}, {530, 100, 650, 115}},
      {{10, 570, 130, 585}, {10, 555, 130, 570}},
  };
  for (const Case& c : cases) EXPECT_EQ(DrawRuleErrorText(pic.canvas, c.error, u"a", u"b"), c.box);
}
