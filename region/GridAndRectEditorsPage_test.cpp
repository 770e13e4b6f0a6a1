// The motion editor's grid and rectangles through the page, and the pointer
// kept to every editor from press to release: kxhost drives them with its
// mouse steps over a camera filming a flat grey card, so whatever is not
// grey in a screenshot is the editor's drawing.
#include <gtest/gtest.h>

#include "region/EditorPageTestSupport.h"
#include "region/FlatCardPageTestSupport.h"

namespace {

using namespace editorpage;

// A grid of 3 x 4 cells of 176 x 192 pixels on the 704 x 576 control. Each
// path starts in the top-right cell of the block of cells 1, 2, 5 and 6
// (byte 0 = 102) and ends in its bottom-left; going back over cells the drag
// has inverted leaves them as they are. The presses are apart: one on the
// spot of the last within the double-click time is a double click.
TEST_F(FlatCardPage, MotionGridDragInvertsEachCellOnce) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(6);
  const struct {
    const char* name;
    std::initializer_list<POINT> path;
  } cases[] = {
      {"straight", {{440, 96}, {264, 288}}},
      {"and back", {{450, 106}, {264, 288}, {450, 106}}},
      {"back and again", {{430, 86}, {264, 288}, {430, 100}, {300, 250}, {264, 288}}},
  };
  for (const auto& c : cases) {
    Load(6, R"({"MotionMode":1,"MbRow":3,"MbCol":4,"BlockRegion":[0]})");
    const POINT start = *c.path.begin();
    Mouse("move", start.x, start.y);
    Mouse("down", start.x, start.y);
    for (POINT p : c.path) Mouse("move", p.x, p.y);
    const POINT end = *(c.path.end() - 1);
    Mouse("up", end.x, end.y);
    const Json::Value bits = Regions(6, "BlockRegion")["Data"]["BlockRegion"];
    ASSERT_EQ(bits.size(), 200u) << c.name;
    EXPECT_EQ(bits[0], 102) << c.name;
    EXPECT_EQ(bits[1], 0) << c.name;
  }
  const auto taken = DrawnShot("motion-grid.png", 6, "BlockRegion");
  const Shot& shot = *taken;
  ASSERT_TRUE(shot);
  // Lines at x 176, 352, 528 and y 192, 384: the insides of the cells.
  for (int cell = 0; cell < 12; ++cell) {
    const int x = cell % 4 * 176, y = cell / 4 * 192;
    const RECT inside{x + 3, y + 3, x + 174, y + 190};
    const int area = (inside.right - inside.left) * (inside.bottom - inside.top);
    const bool set = cell == 1 || cell == 2 || cell == 5 || cell == 6;
    EXPECT_EQ(shot.Count(inside, set ? RedBlend : Grey), area)
        << "cell " << cell << " " << std::hex << shot.At(x + 80, y + 80);
  }
  EXPECT_EQ(shot.At(176, 500), 0x008040u) << "a grid line";
}

// A 352 x 288 control (kxhost's resize step): a band stores in the 704 x 576 reference, "RectNum"
// stops the slots, and a click in a rectangle toggles its selection.
TEST_F(FlatCardPage, MotionRectanglesOnAHalfSizeControl) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  host.Send(R"({"host":"resize","w":352,"h":288})");
  OpenEditor(6);
  Load(6, R"({"MotionMode":0,"RectNum":2})");
  Drag({10, 10}, {110, 60});
  Json::Value rects = Regions(6, "RectRegion")["Data"]["RectRegion"];
  EXPECT_EQ(rects["Rect"][0], J(R"({"Select":0,"x":20,"y":20,"w":200,"h":100})"));
  Drag({150, 150}, {200, 200});
  Drag({250, 200}, {300, 250});  // no third
  rects = Regions(6, "RectRegion")["Data"]["RectRegion"];
  EXPECT_EQ(rects["MotionNum"], J("[1,1,0,0]"));
  EXPECT_EQ(rects["Rect"][2], J(R"({"Select":0,"x":0,"y":0,"w":0,"h":0})"));
  Click(50, 30);
  EXPECT_EQ(Regions(6, "RectRegion")["Data"]["RectRegion"]["Rect"][0]["Select"], 1);
  const auto taken = DrawnShot("motion-rects-352.png", 6, "RectRegion");
  const Shot& shot = *taken;
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Red(shot.At(10, 35))) << "the selected outline " << std::hex << shot.At(10, 35);
  EXPECT_TRUE(Blue(shot.At(150, 180))) << "the other one " << std::hex << shot.At(150, 180);
  EXPECT_TRUE(Grey(shot.At(275, 225))) << "no third";
  Click(56, 36);  // not the same spot: that would be a double click
  EXPECT_EQ(Regions(6, "RectRegion")["Data"]["RectRegion"]["Rect"][0]["Select"], 0);
}

// From the press to the release the pointer is kept to the editor: a step
// outside lands on its edge, and the editor takes that point.
TEST_F(FlatCardPage, AStepOutsideTheEditorLandsOnItsEdge) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  const struct {
    int type;
    const char* load;
    POINT press, inside;
    const char* mark;
    const char* path;  // of the answer's "Data"
    const char* want;
  } cases[] = {
      {6,
       R"({"MotionMode":0})",
       {600, 500},
       {650, 550},
       "RectRegion",
       "RectRegion.Rect.0",
       R"({"Select":0,"x":600,"y":500,"w":103,"h":75})"},
      {5,
       R"({"ShelterMode":0})",
       {600, 500},
       {650, 550},
       "VideoCoverArea",
       "VideoCoverArea.0",
       R"({"CoverSwitch":1,"Select":0,"x":600,"y":500,"w":103,"h":75})"},
      {8, "{}", {600, 500}, {650, 550}, "Rect_x", "", R"({"Rect_x":600,"Rect_y":500,"Rect_w":103,"Rect_h":75})"},
      // The clip moves up to the edge; the step past it is refused whole.
      {15,
       R"({"rect":{"x":500,"y":100},"w":100,"h":100})",
       {550, 150},
       {654, 150},
       "rect",
       "rect",
       R"({"x":604,"y":100,"w":100,"h":100})"},
  };
  for (const auto& c : cases) {
    OpenEditor(c.type);
    Load(c.type, c.load);
    Mouse("move", c.press.x, c.press.y);
    Mouse("down", c.press.x, c.press.y);
    Mouse("move", c.inside.x, c.inside.y);
    Mouse("move", 900, 800);
    const Pointer held = ReadPointer();
    EXPECT_EQ(held.at, (POINT{703, 575})) << c.type;
    EXPECT_EQ(held.clip, (RECT{0, 0, 704, 576})) << c.type;
    Mouse("up", 900, 800);
    const RECT freed = ReadPointer().clip;
    EXPECT_EQ(freed.right - freed.left, 65535) << "free after the release " << c.type;
    Json::Value got = Regions(c.type, c.mark)["Data"];
    std::string path = c.path;
    while (!path.empty()) {
      const auto dot = path.find('.');
      const std::string part = path.substr(0, dot);
      got = std::isdigit(static_cast<unsigned char>(part[0])) ? got[std::stoi(part)] : got[part];
      path = dot == std::string::npos ? "" : path.substr(dot + 1);
    }
    EXPECT_EQ(got, J(c.want)) << c.type;
  }
}

}  // namespace
