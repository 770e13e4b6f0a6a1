// The editors' rectangles from the page's numbers: coordinates and sizes are
// kept up to a bound no picture reaches, so that the editors' sums,
// differences and handle moves on them stay within int.
#include "region/RegionRead.h"

#include <gtest/gtest.h>

#include "common/Json.h"

namespace {

TEST(RegionRead, RectanglesKeepTheirCoordinatesUpToTheBound) {
  constexpr LONG kMost = kMostRegionCoordinate;
  struct Case {
    const char* json;
    RECT rect;
  } cases[] = {
      {R"({"x":1,"y":2,"w":3,"h":4})", {1, 2, 4, 6}},
      {R"({"x":703,"y":575,"w":704,"h":576})", {703, 575, 1407, 1151}},
      {R"({"x":16777216,"y":0,"w":16777216,"h":0})", {kMost, 0, 2 * kMost, 0}},
      {R"({"x":4294967295,"y":2147483648,"w":2147483647,"h":1e300})", {kMost, kMost, 2 * kMost, kMost}},
      {R"({"x":-1,"y":-2147483648,"w":"7","h":null})", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Json::Value v;
    ASSERT_TRUE(JsonParse(c.json, v));
    const RECT r = RegionRect(v, "x", "y", "w", "h");
    EXPECT_EQ(r.left, c.rect.left) << c.json;
    EXPECT_EQ(r.top, c.rect.top) << c.json;
    EXPECT_EQ(r.right, c.rect.right) << c.json;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.json;
  }
}

}  // namespace
