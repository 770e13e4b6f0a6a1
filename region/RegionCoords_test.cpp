#include "region/RegionCoords.h"

#include <gtest/gtest.h>

namespace {

TEST(RegionCoords, TheThreeConversions) {
  // Client to reference rounds by hundredths: 704 * 101 / 352 = 202.
  EXPECT_EQ(202, ClientToReference(101, 352, 704));
  // 576 * 100 / 299 = 192.642: the hundredths read 64, so 193.
  EXPECT_EQ(193, ClientToReference(100, 299, 576));
  // 704 * 1 / 300 = 2.3466: 2 + 1 (34 >= 5).
  EXPECT_EQ(3, ClientToReference(1, 300, 704));
  // 704 * 29 / 10000 = 2.0416: the hundredths read 04, so 2.
  EXPECT_EQ(2, ClientToReference(29, 10000, 704));
  // Reference and client to surface truncate.
  EXPECT_EQ(99, ReferenceToSurface(199, 704, 352));
  EXPECT_EQ(66, ClientToSurface(100, 300, 199));
  // An empty extent to divide by leaves the coordinate.
  EXPECT_EQ(17, ClientToReference(17, 0, 704));
  EXPECT_EQ(17, ReferenceToSurface(17, 0, 352));
  EXPECT_EQ((POINT{352, 288}), ReferenceToSurface(POINT{704, 576}, SIZE{704, 576}, SIZE{352, 288}));
}

TEST(RegionCoords, RuleEditorsClientToSurfaceKeepsThePointForAnEmptyClient) {
  Point16 p{100, 50};
  ClientToSurface(SIZE{0, 300}, 704, 576, &p);
  EXPECT_EQ((Point16{100, 50}), p);
  ClientToSurface(SIZE{400, 300}, 800, 150, &p);
  EXPECT_EQ((Point16{200, 25}), p);
}

}  // namespace
