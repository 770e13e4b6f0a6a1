// The PIR area, the privacy masks and the one-rectangle editors through the
// page, on a camera filming a flat grey card (see GridAndRectEditorsPage_test).
#include <gtest/gtest.h>

#include "platform/Cursor.h"
#include "region/FlatCardPageTestSupport.h"

namespace {

using namespace editorpage;

const POINT kHexagon[6] = {{200, 100}, {300, 100}, {350, 200}, {300, 300}, {200, 300}, {150, 200}};

Json::Value Hexagon(POINT offset, int vertex = -1, POINT moved = {}) {
  Json::Value area(Json::arrayValue);
  for (int i = 0; i < 6; ++i) {
    const POINT p = i == vertex ? moved : kHexagon[i];
    Json::Value v;
    v["x"] = static_cast<int>(p.x + offset.x);
    v["y"] = static_cast<int>(p.y + offset.y);
    area.append(v);
  }
  return area;
}

// Six clicks close the hexagon, yellow with its check box and number 1 at
// the first vertex; the check box selects it (red, handles, tick); a vertex
// drag moves that vertex, a body drag all six, never to x or y <= 0.
TEST_F(FlatCardPage, PirAreaByClicksAndDrags) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(16);
  Load(16, R"({"MotionMode":2})");
  for (POINT p : kHexagon) Click(p.x, p.y);
  Mouse("move", 500, 450);
  Json::Value got = Regions(16, "DetectArea")["Data"];
  EXPECT_EQ(got["DetectArea"], Hexagon({0, 0}));
  EXPECT_EQ(got["Select"], J("[0]"));
  const auto drawnShot = DrawnShot("pir-hexagon.png", 16, "DetectArea");
  const Shot& drawn = *drawnShot;
  ASSERT_TRUE(drawn);
  EXPECT_TRUE(Yellow(drawn.At(250, 100))) << std::hex << drawn.At(250, 100);
  EXPECT_TRUE(Yellow(drawn.At(175, 250))) << "the closing edge " << std::hex << drawn.At(175, 250);
  // The check box right below and right of the first vertex, the number beside it.
  EXPECT_GT(drawn.Count(RECT{199, 99, 217, 117}, Red), 20);
  EXPECT_EQ(drawn.Count(RECT{203, 104, 212, 112}, Yellow), 0) << "no tick";
  EXPECT_GT(drawn.Count(RECT{215, 100, 230, 115}, Red), 10) << "the number";
  EXPECT_EQ(drawn.Count(RECT{340, 190, 360, 210}, Red), 0) << "no handles";

  Click(205, 105);
  EXPECT_EQ(Regions(16, "DetectArea")["Data"]["Select"], J("[1]"));
  Mouse("move", 500, 450);
  const auto selectedShot = DrawnShot("pir-selected.png", 16, "DetectArea");
  const Shot& selected = *selectedShot;
  ASSERT_TRUE(selected);
  EXPECT_TRUE(Red(selected.At(250, 100))) << std::hex << selected.At(250, 100);
  EXPECT_GT(selected.Count(RECT{345, 195, 355, 205}, Red), 60) << "a handle";
  EXPECT_GT(selected.Count(RECT{203, 104, 212, 112}, Yellow), 5) << "the tick";

  // Over a vertex the all-ways cursor, over the body the hand.
  Mouse("move", 352, 201);
  EXPECT_EQ(ReadPointer().cursor, IDC_SIZEALL);
  Mouse("move", 250, 200);
  EXPECT_EQ(ReadPointer().cursor, IDC_HAND);

  Mouse("move", 352, 201);
  Mouse("down", 352, 201);
  Steps({{362, 211}, {372, 221}});
  Mouse("up", 372, 221);
  EXPECT_EQ(Regions(16, "DetectArea")["Data"]["DetectArea"], Hexagon({0, 0}, 2, {370, 220}));

  // By (-50, -50) the top edge reaches y 50; the steps after would take it
  // to 0 and are refused whole, as is the one outside the control.
  Mouse("move", 250, 200);
  Mouse("down", 250, 200);
  Steps({{200, 150}, {150, 100}, {100, 50}, {-100, -100}});
  Mouse("up", -100, -100);
  EXPECT_EQ(Regions(16, "DetectArea")["Data"]["DetectArea"], Hexagon({-50, -50}, 2, {370, 220}));
}

// A band fills the first free area and switches it on; a selected area's
// corner shows the diagonal sizing cursor and its drag stops at 704 x 576,
// and never at zero size.
TEST_F(FlatCardPage, PrivacyBandCornerAndEdge) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(5);
  Load(5, R"({"ShelterMode":0,"VideoCoverArea":[{"CoverSwitch":1,"x":10,"y":10,"w":40,"h":40}]})");
  Drag({100, 100}, {200, 152});
  EXPECT_EQ(Regions(5, "VideoCoverArea")["Data"]["VideoCoverArea"][1],
            J(R"({"CoverSwitch":1,"Select":0,"x":100,"y":100,"w":100,"h":52})"));
  Click(150, 120);  // selects it
  const auto taken = DrawnShot("privacy-selected.png", 5, "VideoCoverArea");
  const Shot& shot = *taken;
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot.Count(RECT{110, 110, 190, 142}, RedBlend), 80 * 32);
  EXPECT_TRUE(Yellow(shot.At(150, 100))) << "the selected outline " << std::hex << shot.At(150, 100);
  EXPECT_TRUE(Grey(shot.At(250, 120)));

  Mouse("move", 192, 144);
  EXPECT_EQ(ReadPointer().cursor, IDC_SIZENWSE);
  Mouse("down", 192, 144);
  // Steps of 8 keep the pointer on the corner's box: the bottom reaches 576
  // after 53 of them, the right 704 after 63; the clip keeps the last step
  // inside the control.
  for (int k = 1; k <= 63; ++k) Mouse("move", 192 + 8 * k, std::min(144 + 8 * k, 575));
  Mouse("move", 900, 800);
  EXPECT_EQ(ReadPointer().cursor, IDC_SIZENWSE) << "kept while resizing";
  Mouse("up", 900, 800);
  EXPECT_EQ(Regions(5, "VideoCoverArea")["Data"]["VideoCoverArea"][1],
            J(R"({"CoverSwitch":1,"Select":1,"x":100,"y":100,"w":604,"h":476})"));

  // Area 0's corner dragged up and left past its top left: it never
  // reaches zero size.
  // Steps of 4 from the corner itself keep the pointer on a handle box.
  Click(30, 30);
  Mouse("move", 50, 50);
  Mouse("down", 50, 50);
  for (int k = 1; k <= 12; ++k) Mouse("move", 50 - 4 * k, 50 - 4 * k);
  Mouse("move", -100, -100);
  Mouse("up", -100, -100);
  const Json::Value small = Regions(5, "VideoCoverArea")["Data"]["VideoCoverArea"][0];
  EXPECT_EQ(small["Select"], 1);
  EXPECT_GT(small["w"].asInt(), 0) << small;
  EXPECT_GT(small["h"].asInt(), 0) << small;
  EXPECT_LT(small["w"].asInt(), 40) << small;
  EXPECT_GE(small["x"].asInt(), 0) << small;
}

// With masks (a 22 x 18 grid of 32-pixel cells) only the switched-on empty
// areas take a band, drawn as a frame; it stops growing where it would
// meet another mask area, also one it crosses without holding a corner.
TEST_F(FlatCardPage, PrivacyMaskBandStopsAtAnOverlap) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(5);
  Load(5, R"({"ShelterMode":0,"bSupportMSK":true,"mskCol":22,"mskRow":18,"VideoCoverArea":[
      {},{},{},{},{"CoverSwitch":1},{"CoverSwitch":1,"x":10,"y":2,"w":1,"h":12},{},{}]})");
  Mouse("move", 192, 192);
  Mouse("down", 192, 192);
  Steps({{256, 224}, {288, 224}, {320, 224}, {400, 224}});  // the last two meet the tall area 5
  const auto bandShot = DrawnShot("privacy-mask-band.png", 5, "VideoCoverArea");
  const Shot& band = *bandShot;
  Mouse("up", 400, 224);
  ASSERT_TRUE(band);
  EXPECT_TRUE(Green(band.At(240, 192))) << "the band's frame " << std::hex << band.At(240, 192);
  EXPECT_TRUE(Grey(band.At(300, 192))) << "not grown past " << std::hex << band.At(300, 192);
  EXPECT_TRUE(Green(band.At(320, 300))) << "area 5 " << std::hex << band.At(320, 300);
  EXPECT_TRUE(Grey(band.At(240, 208)));
  const Json::Value areas = Regions(5, "VideoCoverArea")["Data"]["VideoCoverArea"];
  EXPECT_EQ(areas[4], J(R"({"CoverSwitch":1,"Select":0,"x":6,"y":6,"w":3,"h":1})"));
  EXPECT_EQ(areas[5], J(R"({"CoverSwitch":1,"Select":0,"x":10,"y":2,"w":1,"h":12})"));

  // No switched-on empty area is left: a band takes nothing and draws nothing.
  Mouse("move", 500, 400);
  Mouse("down", 500, 400);
  Steps({{550, 450}, {600, 500}});
  const auto noneShot = DrawnShot("privacy-mask-none.png", 5, "VideoCoverArea");
  const Shot& none = *noneShot;
  Mouse("up", 600, 500);
  ASSERT_TRUE(none);
  EXPECT_EQ(none.Count(RECT{490, 390, 610, 510}, Grey), 120 * 120);
  EXPECT_EQ(Regions(5, "VideoCoverArea")["Data"]["VideoCoverArea"], areas);
}

// The three one-rectangle editors differ only in their keys. On an empty
// editor a drag draws the rectangle; a press outside does nothing; a corner
// shows its cursor; with Shift held nothing moves, without it all of it.
TEST_F(FlatCardPage, OneRectangleEditors) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  const struct {
    int type;
    const char* mark;
    const char* keys[4];
  } cases[] = {
      {8, "Rect_x", {"Rect_x", "Rect_y", "Rect_w", "Rect_h"}},
      {18, "width", {"left", "top", "width", "height"}},
      {19, R"(\"w\")", {"x", "y", "w", "h"}},
  };
  for (const auto& c : cases) {
    auto rect = [&](int x, int y, int w, int h) {
      Json::Value r;
      const int v[4] = {x, y, w, h};
      for (int k = 0; k < 4; ++k) r[c.keys[k]] = v[k];
      return r;
    };
    OpenEditor(c.type);
    Drag({100, 100}, {300, 250});
    EXPECT_EQ(Regions(c.type, c.mark)["Data"], rect(100, 100, 200, 150)) << c.type;
    const auto taken = DrawnShot("rect-" + std::to_string(c.type) + ".png", c.type, c.mark);
    const Shot& shot = *taken;
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot.Count(RECT{100, 100, 300, 250}, RedBlend), 200 * 150) << c.type;
    EXPECT_EQ(shot.Count(RECT{90, 90, 310, 100}, Grey), 220 * 10) << c.type;
    EXPECT_EQ(shot.Count(RECT{300, 100, 310, 260}, Grey), 10 * 160) << c.type;

    Drag({500, 400}, {600, 500});
    Mouse("move", 301, 251);
    EXPECT_EQ(ReadPointer().cursor, IDC_SIZENWSE) << c.type;
    Drag({200, 200}, {250, 250}, "shift");
    EXPECT_EQ(Regions(c.type, c.mark)["Data"], rect(100, 100, 200, 150)) << c.type;
    Drag({205, 205}, {255, 215});  // apart from the last press: no double click
    EXPECT_EQ(Regions(c.type, c.mark)["Data"], rect(150, 110, 200, 150)) << c.type;
  }
}

}  // namespace
