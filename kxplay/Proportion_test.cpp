#include "kxplay/Proportion.h"

#include <gtest/gtest.h>

namespace {

using kxplay::FitPicture;
using kxplay::PictureRect;

TEST(Proportion, FitsThePictureOrFillsTheWindow) {
  struct Case {
    int pw, ph, aw, ah;
    bool keep;
    PictureRect expected;
  } cases[] = {
      {704, 576, 352, 288, true, {0, 0, 352, 288}},   // same proportion: the whole window
      {704, 576, 400, 288, true, {24, 0, 352, 288}},  // wider window: bars left and right
      {704, 576, 352, 400, true, {0, 56, 352, 288}},  // taller window: bars above and below
      {160, 120, 320, 200, true, {26, 0, 267, 200}},  // 266.7 wide: rounded
      {704, 576, 400, 288, false, {0, 0, 400, 288}},  // stretched
      {1920, 1080, 3, 1000, true, {0, 499, 3, 2}},    // a sliver keeps at least one pixel
      {0, 576, 400, 288, true, {}},                   // nothing decoded yet
      {704, 576, 0, 288, false, {}},                  // a window without area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, FitPicture(c.pw, c.ph, c.aw, c.ah, c.keep))
        << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah << (c.keep ? " kept" : " stretched");
  }
}

}  // namespace
