// The motion editors' regions: what a load keeps and a read gives back, the
// rubber band of the rectangle mode and its slots.
#include "region/MotionRegions.h"

#include <gtest/gtest.h>

#include "common/Json.h"
#include "testing/JsonTestSupport.h"

namespace {

std::string Read(const MotionRegions& m) { return JsonWrite(m.Regions()); }

// Each zero brings its own leading comma, so the result must follow a number already in the list:
// "5,8,0" and Zeros(197) make up the 200 numbers of a grid read.
std::string Zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ",0";
  return s;
}

// The exact text JsonWrite gives: keys sorted, a newline at the end, and all four slots written
// although none is in use.
constexpr const char* kEmptyRects =
    R"({"RectRegion":{"MotionNum":[0,0,0,0],"Rect":[{"Select":0,"h":0,"w":0,"x":0,"y":0},{"Select":0,"h":0,"w":0,"x":0,"y":0},{"Select":0,"h":0,"w":0,"x":0,"y":0},{"Select":0,"h":0,"w":0,"x":0,"y":0}]}})"
    "\n";

// Each case is loaded and read, then that read is loaded into a fresh object and must read the
// same again. In the rectangle case `true` counts as 1, and the third rectangle, given without
// "Select", keeps 0.
TEST(MotionRegions, RoundTrips) {
  struct Case {
    const char* load;
    std::string read;
  } cases[] = {
      {"{}", kEmptyRects},
      {R"({"MotionMode":1,"MbRow":3,"MbCol":4,"BlockRegion":[5,8]})", R"({"BlockRegion":[5,8,0)" + Zeros(197) + "]}\n"},
      {R"({"MotionMode":1,"BlockRegion":[1]})", R"({"BlockRegion":[1,0)" + Zeros(198) + "]}\n"},
      // Only the rectangles given change; all four are written, empty ones too.
      {R"({"MotionMode":0,"RectRegion":{"MotionNum":[1,0,true],"Rect":[{"Select":true,"x":10,"y":20,"w":30,"h":40},{},{"x":1,"y":2,"w":3,"h":4}]}})",
       R"({"RectRegion":{"MotionNum":[1,0,1,0],"Rect":[{"Select":1,"h":40,"w":30,"x":10,"y":20},{"Select":0,"h":0,"w":0,"x":0,"y":0},{"Select":0,"h":4,"w":3,"x":1,"y":2},{"Select":0,"h":0,"w":0,"x":0,"y":0}]}})"
       "\n"},
      // More than four elements: the extra ones have no slot.
      {R"({"RectRegion":{"MotionNum":[0,0,0,0,1],"Rect":[{},{},{},{},{"x":9,"y":9,"w":9,"h":9}]}})", kEmptyRects},
      // Wrong kinds read as 0 and end nothing.
      {R"({"RectRegion":{"MotionNum":"all","Rect":[{"Select":"yes","x":-4,"y":"2","w":[1],"h":{}}]}})", kEmptyRects},
      {R"({"MotionMode":2})", "{}\n"},
      // The mode is cut to 8 bits: 257 is the grid.
      {R"({"MotionMode":257,"MbRow":3,"MbCol":4,"BlockRegion":[5,8]})", R"({"BlockRegion":[5,8)" + Zeros(198) + "]}\n"},
  };
  for (const Case& c : cases) {
    MotionRegions m;
    m.Load(Parse(c.load));
    EXPECT_EQ(Read(m), c.read) << c.load;
    // What was read loads back to the same.
    MotionRegions again;
    Json::Value back = m.Regions();
    // Regions() gives only the regions, so the mode is put back here, and for the grid its rows
    // and columns too. Without the mode the fresh object would stay in its default rectangle mode.
    back["MotionMode"] = m.m_nMotionMode;
    if (m.m_nMotionMode == kMotionGridMode) {
      back["MbRow"] = m.m_Grid.rows;
      back["MbCol"] = m.m_Grid.cols;
    }
    again.Load(back);
    EXPECT_EQ(Read(again), c.read) << c.load;
  }
}

TEST(MotionRegions, FloodLightColours) {
  MotionRegions m;
  EXPECT_EQ(m.m_clrLine, RGB(0, 128, 64));
  EXPECT_EQ(m.m_clrRect, RGB(255, 0, 0));
  m.LoadColours(Parse(R"({"lineColor":[255,255,0],"rectColor":[0,255,0]})"));
  EXPECT_EQ(m.m_clrLine, RGB(255, 255, 0));
  EXPECT_EQ(m.m_clrRect, RGB(0, 255, 0));
  // 511 is cut to its low 8 bits, 255; the text and the missing third number read as 0, which
  // gives RGB(255, 0, 0). The null leaves the rectangle colour of the load before.
  m.LoadColours(Parse(R"({"lineColor":[511,"x"],"rectColor":null})"));
  EXPECT_EQ(m.m_clrLine, RGB(255, 0, 0));
  EXPECT_EQ(m.m_clrRect, RGB(0, 255, 0));
}

struct Step {
  char kind;  // 'd' press, 'm' move, 'u' release
  POINT p;
};

// The press point doubles as the cursor position, so a click toggles the selection right under the
// press. The point of a 'u' step is not used.
void Play(MotionRegions& m, SIZE client, std::initializer_list<Step> steps) {
  for (const Step& s : steps) {
    if (s.kind == 'd') m.Press(client, s.p, s.p);
    if (s.kind == 'm') m.Move(client, s.p);
    if (s.kind == 'u') m.Release(client);
  }
}

// Points scale by 704 / width and 576 / height: in 352 x 288 the point (110, 60) becomes (220,
// 120). A band drawn backwards is stored with its sides in order. The 2 pixel case is 100 pixels
// high, so one narrow side is enough to make it a click.
TEST(MotionRegions, ABandFillsTheFirstFreeSlotInReferenceSpace) {
  struct Case {
    const char* name;
    SIZE client;
    std::initializer_list<Step> steps;
    std::vector<RECT> rects;  // of the slots in use, in order
  } cases[] = {
      {"704 x 576 keeps the band",
       {704, 576},
       {{'d', {100, 100}}, {'m', {200, 150}}, {'u', {}}},
       {{100, 100, 200, 150}}},
      {"352 x 288 doubles it", {352, 288}, {{'d', {10, 10}}, {'m', {110, 60}}, {'u', {}}}, {{20, 20, 220, 120}}},
      {"drawn backwards", {352, 288}, {{'d', {110, 60}}, {'m', {10, 10}}, {'u', {}}}, {{20, 20, 220, 120}}},
      {"2 pixels is a click", {704, 576}, {{'d', {100, 100}}, {'m', {102, 200}}, {'u', {}}}, {}},
      {"two bands",
       {704, 576},
       {{'d', {10, 10}}, {'m', {50, 50}}, {'u', {}}, {'d', {300, 300}}, {'m', {400, 350}}, {'u', {}}},
       {{10, 10, 50, 50}, {300, 300, 400, 350}}},
  };
  for (const Case& c : cases) {
    MotionRegions m;
    Play(m, c.client, c.steps);
    std::vector<RECT> used;
    for (int k = 0; k < kRectSlots; ++k)
      if (m.m_nMotionNum[k]) used.push_back(m.m_Rects[k].rc);
    EXPECT_EQ(used, c.rects) << c.name;
    // The release clears the band after a click as well as after a stored rectangle.
    EXPECT_EQ(m.m_rcDrag, RECT{}) << c.name;
  }
}

TEST(MotionRegions, RectNumStopsFurtherBands) {
  MotionRegions m;
  m.Load(Parse(R"({"MotionMode":0,"RectNum":2,"RectRegion":{"MotionNum":[1,1]}})"));
  Play(m, {704, 576}, {{'d', {400, 400}}, {'m', {500, 500}}, {'u', {}}});
  EXPECT_EQ(m.m_nMotionNum[2], 0);
  EXPECT_EQ(m.m_nMotionNum[3], 0);
  // This load finds RectNum inside RectRegion instead of beside it. It has no MotionNum, so slots
  // 0 and 1 stay in use and the same band now goes into slot 2.
  m.Load(Parse(R"({"RectRegion":{"RectNum":3}})"));
  Play(m, {704, 576}, {{'d', {400, 400}}, {'m', {500, 500}}, {'u', {}}});
  EXPECT_EQ(m.m_nMotionNum[2], 1);
}

// A click toggles each rectangle that holds the point, not just the topmost, and must not take a
// free slot. The points double on their way to reference space, where the rectangles span 100 to
// 200 and 150 to 250.
TEST(MotionRegions, AClickInARectangleTogglesItsSelection) {
  MotionRegions m;
  m.Load(Parse(
      R"({"RectRegion":{"MotionNum":[1,1],"Rect":[{"x":100,"y":100,"w":100,"h":100},{"x":150,"y":150,"w":100,"h":100}]}})"));
  Play(m, {352, 288}, {{'d', {80, 80}}, {'u', {}}});  // reference (160, 160): in both
  EXPECT_EQ(m.m_Rects[0].select, 1);
  EXPECT_EQ(m.m_Rects[1].select, 1);
  EXPECT_EQ(m.m_nMotionNum[2], 0);
  Play(m, {352, 288}, {{'d', {60, 60}}, {'u', {}}});  // (120, 120): the first only
  EXPECT_EQ(m.m_Rects[0].select, 0);
  EXPECT_EQ(m.m_Rects[1].select, 1);
  Play(m, {352, 288}, {{'d', {100, 100}}, {'u', {}}});  // (200, 200): right edge of 0 excluded
  EXPECT_EQ(m.m_Rects[0].select, 0);
  EXPECT_EQ(m.m_Rects[1].select, 0);
}

// The band is still under way when the load fills all four slots, so the release has nowhere to
// put it: it ends the drag and leaves the loaded rectangles alone.
TEST(MotionRegions, ALoadThatTakesEverySlotDuringABandStoresNothing) {
  MotionRegions m;
  Play(m, {704, 576}, {{'d', {10, 10}}, {'m', {100, 100}}});
  m.Load(Parse(R"({"RectRegion":{"MotionNum":[1,1,1,1],"Rect":[{"x":1,"y":1,"w":1,"h":1}]}})"));
  EXPECT_TRUE(m.m_bDragging);
  Play(m, {704, 576}, {{'u', {}}});
  EXPECT_FALSE(m.m_bDragging);
  EXPECT_EQ(m.m_Rects[0].rc, (RECT{1, 1, 2, 2}));
  for (int k = 1; k < kRectSlots; ++k) EXPECT_EQ(m.m_Rects[k].rc, RECT{}) << k;
}

TEST(MotionRegions, GridModeTogglesThroughTheGrid) {
  MotionRegions m;
  m.Load(Parse(R"({"MotionMode":1,"MbRow":3,"MbCol":4})"));
  EXPECT_TRUE(m.Press({400, 300}, {250, 50}, {250, 50}));
  m.Move({400, 300}, {150, 150});
  m.Release({400, 300});
  // Cells are 100 pixels square and numbered row by row, four to a row. The drag runs from column
  // 2, row 0 to column 1, row 1, and the four cells' bits add up to 2 + 4 + 32 + 64 = 102.
  EXPECT_EQ(Read(m), R"({"BlockRegion":[102,0)" + Zeros(198) + "]}\n");  // cells 1, 2, 5, 6
  EXPECT_FALSE(m.Press({400, 300}, {450, 50}, {450, 50}));               // outside: no clip
  m.Release({400, 300});
  // A mode that is neither the grid nor the rectangles still asks for the cursor to be confined.
  m.Load(Parse(R"({"MotionMode":3})"));
  EXPECT_TRUE(m.Press({400, 300}, {50, 50}, {50, 50}));
}

}  // namespace
