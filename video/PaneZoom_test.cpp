// Digital zoom: drags, zooms inside zooms and the player's cut.
#include "video/PaneZoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One released drag and whether Release should accept it.
struct Drag {
  RECT rect;
  bool applied;
};

TEST(PaneZoom, DragsNarrowTheView) {
  // The last case refuses a 90 pixel drag: in a 40 pixel view on a surface of 400 it maps to 90 *
  // 0.1 = 9, under the minimum of 10.
  struct Case {
    const char* name;
    std::vector<Drag> drags;
    RECT view;
  } cases[] = {
      {"first zoom", {{{100, 50, 300, 250}, true}}, {100, 50, 300, 250}},
      {"dragged up and left", {{{300, 250, 100, 50}, true}}, {100, 50, 300, 250}},
      {"9 x 40 does nothing", {{{10, 10, 19, 50}, false}}, {0, 0, 0, 0}},
      {"too small keeps the view", {{{100, 100, 300, 300}, true}, {{10, 10, 19, 50}, false}}, {100, 100, 300, 300}},
      // The centre quarter twice: the centre sixteenth.
      {"zoom inside zoom", {{{100, 100, 300, 300}, true}, {{100, 100, 300, 300}, true}}, {150, 150, 250, 250}},
      {"inside a zoom, too small after mapping", {{{0, 0, 40, 40}, true}, {{0, 0, 90, 90}, false}}, {0, 0, 40, 40}},
  };
  for (const Case& c : cases) {
    PaneZoom zoom;
    // The drags of a case share one PaneZoom, since each maps through the view the earlier ones
    // left.
    for (const Drag& d : c.drags) EXPECT_EQ(d.applied, zoom.Release(d.rect, 400, 400)) << c.name;
    const RECT v = zoom.View();
    EXPECT_EQ(c.view.left, v.left) << c.name;
    EXPECT_EQ(c.view.top, v.top) << c.name;
    EXPECT_EQ(c.view.right, v.right) << c.name;
    EXPECT_EQ(c.view.bottom, v.bottom) << c.name;
  }
}

// Either size being zero is enough to refuse the drag, and the view stays empty.
TEST(PaneZoom, NoSurfaceNoZoom) {
  PaneZoom zoom;
  EXPECT_FALSE(zoom.Release({0, 0, 100, 100}, 0, 400));
  EXPECT_FALSE(zoom.Release({0, 0, 100, 100}, 400, 0));
  EXPECT_TRUE(zoom.Empty());
}

TEST(PaneZoom, CutsInPicturePixels) {
  // Quarters and eighths are exact in a double, so truncation loses nothing: 704 * 100 / 400 =
  // 176, 576 * 100 / 400 = 144, 800 * 150 / 400 = 300.
  struct Case {
    RECT view;
    int width, height, pw, ph;
    bool ok;
    ViewCutPixels cut;
  } cases[] = {
      {{100, 100, 300, 300}, 400, 400, 704, 576, true, {176, 176, 144, 144}},
      {{0, 0, 400, 400}, 400, 400, 704, 576, true, {0, 0, 0, 0}},
      {{150, 150, 250, 250}, 400, 400, 800, 800, true, {300, 300, 300, 300}},
      {{100, 100, 300, 300}, 0, 400, 704, 576, false, {}},
      {{100, 100, 300, 300}, 400, 400, 0, 576, false, {}},
  };
  for (const Case& c : cases) {
    ViewCutPixels cut;
    ASSERT_EQ(c.ok, PaneZoom::CutFor(c.view, c.width, c.height, c.pw, c.ph, cut));
    // After a refusal the cut holds no result to compare.
    if (!c.ok) continue;
    EXPECT_EQ(c.cut.left, cut.left);
    EXPECT_EQ(c.cut.right, cut.right);
    EXPECT_EQ(c.cut.top, cut.top);
    EXPECT_EQ(c.cut.bottom, cut.bottom);
  }
}

}  // namespace
