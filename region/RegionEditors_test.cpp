// The grid, PIR, privacy and rectangle editors as the control holds them:
// built by the factory, loaded and read through commands 85/35 and 85/34,
// driven by the mouse messages the shown pane forwards, drawn on a flat
// test card.
#include <gtest/gtest.h>

#include "platform/Cursor.h"
#include "region/ClipEngine.h"
#include "region/EditorTestSupport.h"
#include "region/MotionEngine.h"
#include "region/PirEngine.h"
#include "region/PrivacyEngine.h"
#include "region/RectEngine.h"

using namespace editortest;

namespace {

class RegionEditors : public EditorTest {};

// The selection toggles look where the cursor is, as injected input puts it.
void PutCursor(CParamVideo& editor, POINT p) {
  // SetCursorPos takes screen coordinates, so the client point is converted first; p is a copy,
  // and the caller's point stays as it was.
  ClientToScreen(editor.m_hWnd, &p);
  SetCursorPos(p.x, p.y);
}

// Tests only that red outweighs green on a pixel that is no longer the card's, so the exact
// strength of the blend is left open.
bool Blended(COLORREF c) { return c != kTestCardGrey && GetRValue(c) > GetGValue(c); }

TEST_F(RegionEditors, TheFactoryBuildsEachClass) {
  // Page type and the text its "Data" must start with. Types 6, 16 and 20 share the same start, so
  // for them the prefix alone does not tell the classes apart.
  const std::pair<int, const char*> rows[] = {
      {5, "{\"VideoCoverArea\""}, {6, "{\"RectRegion\""}, {8, "{\"Rect_h\""}, {15, "{\"rect\""},
      {16, "{\"RectRegion\""},    {18, "{\"height\""},    {19, "{\"h\""},     {20, "{\"RectRegion\""}};
  for (const auto& [type, start] : rows) {
    CParamVideo& editor = MakeByRequest(type);
    EXPECT_EQ(editor.m_nPageType, type);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(JsonWrite(Regions(editor)["Data"]).rfind(start, 0), 0u) << type;
    EXPECT_EQ(Regions(editor)["Code"], 0) << type;
  }
}

TEST_F(RegionEditors, TheThreeKeySetsRoundTrip) {
  // One rectangle, x 100, y 50, 200 wide and 100 high, under three sets of key names. The keys
  // stand in alphabetical order because JsonCpp keeps an object's members sorted, and the result
  // is compared as text.
  const std::pair<int, const char*> cases[] = {
      {8, R"({"Rect_h":100,"Rect_w":200,"Rect_x":100,"Rect_y":50})"},
      {18, R"({"height":100,"left":100,"top":50,"width":200})"},
      {19, R"({"h":100,"w":200,"x":100,"y":50})"},
  };
  for (const auto& [type, json] : cases) {
    CParamVideo& editor = MakeByRequest(type);
    Load(editor, json);
    EXPECT_EQ(JsonWrite(Regions(editor)["Data"]), std::string(json) + "\n") << type;
    Load(editor, "{}");  // missing keys: an empty rectangle, which draws nothing
    // Every one of the 101376 pixels must still be the card's.
    EXPECT_EQ(Draw(editor, 352, 288).Count(kTestCardGrey), 352 * 288) << type;
  }
}

TEST_F(RegionEditors, ClipLoads) {
  // What is loaded and what is read back. In the first row 1500 + 640 = 2140 exceeds the width of
  // 1920, and both coordinates go to 0 although y 100 would fit. In the second 1200 + 640 = 1840
  // fits, so the position stays. The last row has no outer size, and the rectangle's own 30 x 40
  // is kept.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"rect":{"x":1500,"y":100,"w":640,"h":360},"res_w":1920,"res_h":1080,"w":640,"h":360})",
       R"({"rect":{"h":360,"w":640,"x":0,"y":0}})"},
      {R"({"rect":{"x":1200,"y":100,"w":640,"h":360},"res_w":1920,"res_h":1080,"w":640,"h":360})",
       R"({"rect":{"h":360,"w":640,"x":1200,"y":100}})"},
      // No picture size of 0: the reference stays 704 x 576, where x 100 does not fit.
      {R"({"rect":{"x":100,"y":0},"res_w":0,"res_h":1080,"w":640,"h":360})",
       R"({"rect":{"h":360,"w":640,"x":0,"y":0}})"},
      {R"({"rect":{"x":10,"y":20,"w":30,"h":40}})", R"({"rect":{"h":40,"w":30,"x":10,"y":20}})"},
  };
  for (const auto& [load, read] : cases) {
    auto& clip = MakeAs<ClipEngine>(15);
    Load(clip, load);
    EXPECT_EQ(JsonWrite(Regions(clip)["Data"]), std::string(read) + "\n") << load;
    // Must hold after the row with "res_w" 0 as well, where the earlier reference width stays in
    // force.
    EXPECT_GT(clip.m_nRefWidth, 0);
  }
}

TEST_F(RegionEditors, TheClipStopsAtTheEdge) {
  auto& clip = MakeAs<ClipEngine>(15, R"({"videoNums":1})", 704, 576);
  Load(clip, R"({"rect":{"x":500,"y":100},"w":100,"h":100})");
  // The clip starts at x 500 to 600. A shift of 150 would put its right edge at 750, past the
  // control's 704, so it stops at 604 to 704 with its width unchanged.
  Drag(clip, {550, 150}, {700, 150}, 150);
  EXPECT_EQ(clip.Rules().m_Clip.m_rcClip, (RECT{604, 100, 704, 200}));
  DrawShot shot = Draw(clip, 704, 576);
  EXPECT_TRUE(Blended(shot.Pixel(650, 150)));
  EXPECT_EQ(shot.Pixel(600, 150), kTestCardGrey);
}

TEST_F(RegionEditors, OneRectangleIsDrawnResizedAndMoved) {
  auto& roi = MakeAs<RectEngine>(8, R"({"videoNums":1})", 704, 576);
  Drag(roi, {100, 100}, {300, 250});
  EXPECT_EQ(roi.Rules().m_Region.m_rcRegion, (RECT{100, 100, 300, 250}));
  DrawShot shot = Draw(roi, 704, 576);
  // The colour is sampled inside the rectangle and its extent measured, so the test does not
  // depend on the shade used.
  EXPECT_EQ(shot.Bounds(shot.Pixel(200, 200)), (RECT{100, 100, 300, 250}));
  // A press outside, not on a handle, does nothing.
  Drag(roi, {500, 400}, {600, 500});
  EXPECT_EQ(roi.Rules().m_Region.m_rcRegion, (RECT{100, 100, 300, 250}));
  // A corner shows its cursor, and the cursor message keeps it.
  Move(roi, {301, 251});
  EXPECT_EQ(CursorId(GetCursor()), IDC_SIZENWSE);
  Move(roi, {302, 251});
  EXPECT_EQ(CursorId(GetCursor()), IDC_SIZENWSE);
  // Shift held with the button moves nothing.
  Press(roi, {200, 200});
  // If this move counted, the rectangle would shift by 50 both ways; the unchanged coordinates
  // below show that it does not.
  Mouse(roi, WM_MOUSEMOVE, {250, 250}, MK_LBUTTON | MK_SHIFT);
  Release(roi, {250, 250});
  EXPECT_EQ(roi.Rules().m_Region.m_rcRegion, (RECT{100, 100, 300, 250}));
  // The pointer travels 50 right and 10 down, and all four sides follow: 100 to 150, 100 to 110,
  // 300 to 350, 250 to 260.
  Drag(roi, {200, 200}, {250, 210});
  EXPECT_EQ(roi.Rules().m_Region.m_rcRegion, (RECT{150, 110, 350, 260}));
}

TEST_F(RegionEditors, TheFirstDragIsTheBandFromThePress) {
  auto& roi = MakeAs<RectEngine>(8, R"({"videoNums":1})", 704, 576);
  Move(roi, {100, 100});
  Press(roi, {100, 100});
  // Dragging up and left of the press still gives ordered sides: the press point becomes the right
  // bottom corner.
  Move(roi, {50, 50}, MK_LBUTTON);
  EXPECT_EQ(roi.Rules().m_Region.m_rcRegion, (RECT{50, 50, 100, 100}));
  // The band is measured from the press at (100, 100) again, not from the rectangle of the
  // previous move; otherwise the left top corner would stay at (50, 50).
  Move(roi, {200, 200}, MK_LBUTTON);
  Release(roi, {200, 200});
  EXPECT_EQ(roi.Rules().m_Region.m_rcRegion, (RECT{100, 100, 200, 200}));
}

TEST_F(RegionEditors, MotionGridCellsAreRedBlends) {
  auto& motion = MakeAs<MotionEngine>(6, R"({"videoNums":1})", 400, 300);
  // Three rows and four columns on 400 x 300 make cells of 100 x 100 pixels.
  Load(motion, R"({"PageType":6,"MotionMode":1,"MbRow":3,"MbCol":4})");
  // Runs right to left, from column 2 in row 0 to column 1 in row 1, so the four cells between are
  // set whatever the direction of the drag.
  Drag(motion, {250, 50}, {150, 150});
  DrawShot shot = Draw(motion, 400, 300);
  const COLORREF set = shot.Pixel(120, 20);
  EXPECT_TRUE(Blended(set));
  EXPECT_EQ(shot.Bounds(set), (RECT{101, 1, 300, 200}));  // lines at x 100, 200 and y 100 cross it
  EXPECT_EQ(shot.Pixel(50, 50), kTestCardGrey);
  EXPECT_EQ(shot.Pixel(350, 250), kTestCardGrey);
  // Four bits to a row with the middle two set is 6; rows 0 and 1 together give 6 + 6 * 16 = 102.
  EXPECT_EQ(Regions(motion)["Data"]["BlockRegion"][0], 102);
  // Loading a grid the cells cannot hold changes nothing.
  Load(motion, R"({"MotionMode":1,"MbRow":37,"BlockRegion":[0]})");
  // The refused load carried a block value of 0, so 102 shows that the old cells were kept whole.
  EXPECT_EQ(Regions(motion)["Data"]["BlockRegion"][0], 102);
}

TEST_F(RegionEditors, MotionBandsOnAHalfSizeControl) {
  auto& motion = MakeAs<MotionEngine>(6, R"({"videoNums":1})", 352, 288);
  Load(motion, R"({"MotionMode":0,"RectNum":2})");
  // The values read back are in a 704 x 576 space, twice this control each way: 10 becomes 20, the
  // width of 100 becomes 200 and the height of 50 becomes 100.
  Drag(motion, {10, 10}, {110, 60});
  EXPECT_EQ(JsonWrite(Regions(motion)["Data"]["RectRegion"]["Rect"][0]), R"({"Select":0,"h":100,"w":200,"x":20,"y":20})"
                                                                         "\n");
  Drag(motion, {150, 150}, {200, 200});
  Drag(motion, {250, 200}, {300, 250});  // "RectNum" 2: no third
  EXPECT_EQ(Regions(motion)["Data"]["RectRegion"]["MotionNum"], ParseJson("[1,1,0,0]"));
  // The real cursor must be over the first band before the click, because the toggle reads its
  // position and not only the message's point.
  PutCursor(motion, {50, 30});
  Click(motion, {50, 30});
  EXPECT_EQ(Regions(motion)["Data"]["RectRegion"]["Rect"][0]["Select"], 1);
  DrawShot shot = Draw(motion, 352, 288);
  // Both probes lie on a left edge: x 10 is the first band's, x 150 the second's.
  EXPECT_EQ(shot.Pixel(10, 30), RGB(255, 0, 0));    // the selected outline
  EXPECT_EQ(shot.Pixel(150, 175), RGB(0, 0, 255));  // the other one
}

TEST_F(RegionEditors, PirSixClicksThenTheCheckBox) {
  auto& pir = MakeAs<PirEngine>(16, R"({"videoNums":1})", 704, 576);
  Load(pir, R"({"MotionMode":2})");
  const POINT hexagon[6] = {{200, 100}, {300, 100}, {350, 200}, {300, 300}, {200, 300}, {150, 200}};
  for (POINT p : hexagon) {
    // A move comes before each click, as from a real mouse, so the engine sees the pointer arrive
    // at the corner first.
    Move(pir, p);
    Click(pir, p);
  }
  // One entry means the six corners made one region; 0 means it is not selected yet.
  EXPECT_EQ(Regions(pir)["Data"]["Select"], ParseJson("[0]"));
  DrawShot before = Draw(pir, 704, 576);
  // Halfway along the top edge, from (200, 100) to (300, 100); the same pixel turns red once the
  // region is selected.
  EXPECT_EQ(before.Pixel(250, 100), RGB(255, 255, 0));
  Move(pir, {205, 105});
  // The check box is hit just inside the first corner (200, 100). Message and real cursor are put
  // on the same point, since the toggle looks at the latter.
  PutCursor(pir, {205, 105});
  Click(pir, {205, 105});
  EXPECT_EQ(Regions(pir)["Data"]["Select"], ParseJson("[1]"));
  DrawShot after = Draw(pir, 704, 576);
  EXPECT_EQ(after.Pixel(250, 100), RGB(255, 0, 0));
  EXPECT_EQ(after.Pixel(350, 200), RGB(255, 0, 0));  // a handle
  // The middle of the hexagon, away from its corners, so the hand appears and not a sizing cursor.
  Move(pir, {250, 200});
  EXPECT_EQ(CursorId(GetCursor()), IDC_HAND);
}

TEST_F(RegionEditors, PrivacyBandsAndTheSizingCursor) {
  auto& privacy = MakeAs<PrivacyEngine>(5, R"({"videoNums":1})", 704, 576);
  Drag(privacy, {100, 100}, {200, 150});
  EXPECT_EQ(JsonWrite(Regions(privacy)["Data"]["VideoCoverArea"][0]),
            R"({"CoverSwitch":1,"Select":0,"h":50,"w":100,"x":100,"y":100})"
            "\n");
  EXPECT_TRUE(Blended(Draw(privacy, 704, 576).Pixel(150, 120)));
  // Clicks inside the mask before the pointer goes to its right bottom corner at (200, 150).
  Click(privacy, {150, 120});
  Move(privacy, {200, 150});
  EXPECT_EQ(CursorId(GetCursor()), IDC_SIZENWSE);
  Move(privacy, {201, 151});
  EXPECT_EQ(CursorId(GetCursor()), IDC_SIZENWSE);  // kept through the cursor message
}

}  // namespace
