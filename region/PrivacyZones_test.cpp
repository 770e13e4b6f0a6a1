// The privacy-mask editor: the grid and the areas it loads and gives back,
// mask units, the band, moves and resizes, and mask areas kept apart.
#include "region/PrivacyZones.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "platform/Cursor.h"
#include "testing/JsonTestSupport.h"

namespace {

constexpr SIZE kPrivacyClient{704, 576};

std::string Area(int k, const PrivacyZones& z) { return JsonWrite(z.Regions()["VideoCoverArea"][k]); }

TEST(PrivacyZones, RoundTrips) {
  struct Case {
    const char* load;
    int area;
    RECT held;
    std::string read;
  } cases[] = {
      // 22 x 18 mask cells of 32 x 32: area 5 in mask units, area 2 as it is.
      {R"({"bSupportMSK":true,"mskCol":22,"mskRow":18,"VideoCoverArea":[{},{},{},{},{},{"CoverSwitch":1,"x":2,"y":3,"w":4,"h":5}]})",
       5,
       {64, 96, 192, 256},
       R"({"CoverSwitch":1,"Select":0,"h":5,"w":4,"x":2,"y":3})"
       "\n"},
      {R"({"bSupportMSK":true,"mskCol":22,"mskRow":18,"VideoCoverArea":[{},{},{"CoverSwitch":1,"x":2,"y":3,"w":4,"h":5}]})",
       2,
       {2, 3, 6, 8},
       R"({"CoverSwitch":1,"Select":0,"h":5,"w":4,"x":2,"y":3})"
       "\n"},
      // 7 columns: cells of 100.57; the saved units round by tenths.
      {R"({"bSupportMSK":true,"mskCol":7,"mskRow":18,"VideoCoverArea":[{},{},{},{},{"CoverSwitch":true,"Select":true,"x":1,"y":1,"w":2,"h":1}]})",
       4,
       {100, 32, 301, 64},
       R"({"CoverSwitch":1,"Select":1,"h":1,"w":2,"x":1,"y":1})"
       "\n"},
      // Without a mask grid there are no mask areas: area 5 is held as given.
      {R"({"bSupportMSK":true,"mskCol":0,"mskRow":18,"VideoCoverArea":[{},{},{},{},{},{"CoverSwitch":1,"x":2,"y":3,"w":4,"h":5}]})",
       5,
       {2, 3, 6, 8},
       R"({"CoverSwitch":1,"Select":0,"h":5,"w":4,"x":2,"y":3})"
       "\n"},
      // More than eight elements: the ninth has no area.
      {R"({"VideoCoverArea":[{},{},{},{},{},{},{},{"x":7},{"CoverSwitch":1,"x":8}]})",
       7,
       {7, 0, 7, 0},
       R"({"CoverSwitch":0,"Select":0,"h":0,"w":0,"x":7,"y":0})"
       "\n"},
  };
  for (const Case& c : cases) {
    PrivacyZones z;
    z.Load(Parse(c.load));
    EXPECT_EQ(z.m_Areas[c.area].rc, c.held) << c.load;
    EXPECT_EQ(Area(c.area, z), c.read) << c.load;
    EXPECT_EQ(z.Regions()["VideoCoverArea"].size(), 8u);
  }
}

TEST(PrivacyZones, GridModeUsesRegionSonix) {
  PrivacyZones z;
  z.Load(Parse(R"({"ShelterMode":1,"MbRow":2,"MbCol":2,"regionSonix":[9]})"));
  EXPECT_TRUE(z.m_Grid.Cell(0, 0));
  EXPECT_TRUE(z.m_Grid.Cell(1, 1));
  EXPECT_FALSE(z.m_Grid.Cell(0, 1));
  Json::Value back = z.Regions();
  EXPECT_EQ(back["regionSonix"].size(), 200u);
  EXPECT_EQ(back["regionSonix"][0], 9);
  EXPECT_EQ(back["regionSonix"][1], 0);
  z.Load(Parse(R"({"MbRow":37,"regionSonix":[0]})"));
  EXPECT_EQ(z.m_Grid.rows, 2);
  EXPECT_TRUE(z.m_Grid.Cell(0, 0));
  EXPECT_EQ(JsonWrite(PrivacyZones{}.Regions()).substr(0, 18), R"({"VideoCoverArea":)");
  z.Load(Parse(R"({"ShelterMode":2})"));
  EXPECT_EQ(JsonWrite(z.Regions()), "{}\n");
}

void Drag(PrivacyZones& z, POINT from, POINT to) {
  z.Move(kPrivacyClient, from);
  z.Press(kPrivacyClient, from);
  z.Move(kPrivacyClient, to);
  z.Release(kPrivacyClient);
}

TEST(PrivacyZones, ABandFillsAndSwitchesOnTheFirstFreeArea) {
  PrivacyZones z;
  z.Load(Parse(R"({"VideoCoverArea":[{"CoverSwitch":1,"x":600,"y":500,"w":10,"h":10}]})"));
  Drag(z, {100, 100}, {200, 150});
  EXPECT_EQ(z.m_nCoverSwitch[1], 1);
  EXPECT_EQ(z.m_Areas[1].rc, (RECT{100, 100, 200, 150}));
  Drag(z, {300, 300}, {302, 400});  // 2 pixels wide: nothing
  EXPECT_EQ(z.m_nCoverSwitch[2], 0);
  z.Load(Parse(R"({"VideoCoverNum":2})"));
  Drag(z, {300, 300}, {400, 400});  // area 2 does not take part
  EXPECT_EQ(z.m_nCoverSwitch[2], 0);
  z.Load(Parse(R"({"VideoCoverNum":200})"));
  EXPECT_EQ(z.m_nVideoCoverNum, 8);
}

TEST(PrivacyZones, ALoadThatTakesEveryAreaDuringABandStoresNothing) {
  PrivacyZones z;
  z.Press(kPrivacyClient, {10, 10});
  z.Move(kPrivacyClient, {100, 100});
  z.Load(Parse(
      R"({"VideoCoverArea":[{"CoverSwitch":1},{"CoverSwitch":1},{"CoverSwitch":1},{"CoverSwitch":1},{"CoverSwitch":1},{"CoverSwitch":1},{"CoverSwitch":1},{"CoverSwitch":1}]})"));
  z.Release(kPrivacyClient);
  for (int k = 0; k < kCoverAreas; ++k) EXPECT_EQ(z.m_Areas[k].rc, RECT{}) << k;
}

TEST(PrivacyZones, ACornerResizesWithinTheLimits) {
  PrivacyZones z;
  z.Load(Parse(R"({"VideoCoverArea":[{"CoverSwitch":1,"Select":1,"x":600,"y":500,"w":50,"h":40}]})"));
  EXPECT_EQ(z.Move(kPrivacyClient, {650, 540}), IDC_SIZENWSE);  // the bottom-right corner
  EXPECT_TRUE(z.m_bOwnCursor);
  z.Press(kPrivacyClient, {650, 540});
  // The box follows the corner while the pointer stays in it.
  for (int x = 651; x <= 710; ++x) z.Move(kPrivacyClient, {x, 540});
  for (int y = 541; y <= 600; ++y) z.Move(kPrivacyClient, {710, y});
  z.Release(kPrivacyClient);
  EXPECT_EQ(z.m_Areas[0].rc.right, 704);
  EXPECT_EQ(z.m_Areas[0].rc.bottom, 576);
  // Dragged toward its other corner it keeps a width and a height.
  z.Move(kPrivacyClient, {704, 576});
  z.Press(kPrivacyClient, {700, 572});
  for (int x = 695, y = 567; x >= 560; x -= 5, y -= 5) z.Move(kPrivacyClient, {x, y});
  z.Release(kPrivacyClient);
  EXPECT_GT(RectWidth(z.m_Areas[0].rc), 0);
  EXPECT_GT(RectHeight(z.m_Areas[0].rc), 0);
  EXPECT_EQ(z.Move(kPrivacyClient, {100, 100}), IDC_ARROW);
  EXPECT_FALSE(z.m_bOwnCursor);
}

TEST(PrivacyZones, AClickTogglesAndADragMovesUpToTheEdge) {
  PrivacyZones z;
  z.Load(Parse(R"({"VideoCoverArea":[{"CoverSwitch":1,"x":100,"y":100,"w":100,"h":50}]})"));
  Drag(z, {150, 120}, {150, 120});
  EXPECT_EQ(z.m_Areas[0].select, 1);
  Drag(z, {150, 120}, {900, 120});
  EXPECT_EQ(z.m_Areas[0].select, 0);
  EXPECT_EQ(z.m_Areas[0].rc, (RECT{604, 100, 704, 150}));
}

TEST(PrivacyZones, MaskAreasStayApart) {
  const char* masks =
      R"({"bSupportMSK":true,"mskCol":22,"mskRow":18,"VideoCoverArea":[{},{},{},{},{"CoverSwitch":1,"x":10,"y":2,"w":2,"h":10},{"CoverSwitch":1},{"CoverSwitch":1}]})";
  PrivacyZones z;
  z.Load(Parse(masks));  // area 4: (320, 64)-(384, 384), a tall one
  EXPECT_EQ(z.FirstFreeArea(), 5);
  // A wide band across the tall area: no corner of either lies in the other.
  z.Press(kPrivacyClient, {200, 150});
  z.Move(kPrivacyClient, {300, 200});
  z.Move(kPrivacyClient, {500, 220});
  z.Release(kPrivacyClient);
  EXPECT_EQ(z.m_Areas[5].rc, (RECT{200, 150, 300, 200}));
  EXPECT_EQ(z.m_nCoverSwitch[7], 0);
  // Empty areas switched on are the ones drawn, in order.
  EXPECT_EQ(z.FirstFreeArea(), 6);
  Drag(z, {500, 400}, {600, 500});
  EXPECT_EQ(z.m_Areas[6].rc, (RECT{500, 400, 600, 500}));
  EXPECT_EQ(z.FirstFreeArea(), -1);
  // Moving area 6 onto area 4 does not happen.
  Drag(z, {550, 450}, {350, 250});
  EXPECT_EQ(z.m_Areas[6].rc, (RECT{500, 400, 600, 500}));
}

}  // namespace
