// The on-screen-display editor on a window of its own: red frames where the
// layout puts them, positions written back by a picture, drags by the
// mouse with their limits, and the watermark's frame.
#include "region/OsdEngine.h"

#include "region/EditorTestSupport.h"

namespace {

using namespace editortest;

constexpr COLORREF kRed = RGB(255, 0, 0);

// The window has the size of the reference picture, so loaded positions and pixels are the same
// numbers.
class OsdEngineTest : public EditorTest {
 protected:
  CRegionEditor<OsdEngine>& Editor() { return MakeAs<OsdEngine>(3, R"({"videoNums":1})", 704, 576); }
};

TEST_F(OsdEngineTest, FramesWhereTheLayoutPutsThemAndTheSamePositionsBack) {
  auto& e = Editor();
  const std::string load =
      R"({"PageType":3,"ChnName":"","ChnNamePos_X":100,"ChnNamePos_Y":50,"ShowTime":false,
          "WaterMark":true,"WaterMaskPosX":400,"WaterMaskPosY":300,"watermarkString":""})";
  Load(e, load);
  const Json::Value before = Regions(e);
  EXPECT_EQ(before["Data"]["ChnNamePos_X"].asInt(), 100) << "no picture yet: the loaded positions";
  DrawShot shot = Draw(e, 704, 576);
  // Item 1, empty text: the default size at the client's scale.
  EXPECT_EQ(shot.Pixel(100, 50), kRed);
  // The default width is 20, and a box excludes its right and bottom sides, so the frame's last
  // column is 119 and x 121 is already outside.
  const SIZE name = OsdDefaultSize(OsdSpace{704, 576}, 1);
  EXPECT_EQ(shot.Pixel(100 + name.cx - 1, 50 + name.cy - 1), kRed);
  EXPECT_NE(shot.Pixel(100 + name.cx + 1, 50), kRed);
  // The empty watermark's frame is 3 pixels wide.
  EXPECT_EQ(shot.Pixel(400, 300 + 8), kRed);
  // The wide line is centred on the box's edge at 400, covering 399 to 401. Row 308 is halfway
  // down the box, away from the top and bottom lines.
  EXPECT_EQ(shot.Pixel(401, 300 + 8), kRed);
  EXPECT_EQ(shot.Pixel(399, 300 + 8), kRed);
  EXPECT_NE(shot.Pixel(403, 300 + 8), kRed);
  EXPECT_EQ(Regions(e), before) << "a picture writes back what was loaded";
}

// The ten wide letters make the text wider than the default size, so the box shows whether it was
// measured. Items count from 1 and boxes from 0, hence boxes[4] for item 5.
TEST_F(OsdEngineTest, ANamedWatermarkHasAThinFrameAroundItsText) {
  auto& e = Editor();
  Load(e, R"({"PageType":3,"ShowName":false,"ShowTime":false,"WaterMark":true,"WaterMaskPosX":200,
              "WaterMaskPosY":200,"watermarkString":"WWWWWWWWWW"})");
  DrawShot shot = Draw(e, 704, 576);
  const RECT box = e.Rules().m_items.boxes[4];
  EXPECT_GT(RectWidth(box), OsdDefaultSize(OsdSpace{704, 576}, 5).cx) << "sized by its text";
  EXPECT_EQ(shot.Pixel(box.left, box.bottom - 2), kRed);
  // Beside the frame, below the letters' baseline: the frame is one pixel.
  EXPECT_NE(shot.Pixel(box.left + 1, box.bottom - 2), kRed);
}

// The first move shifts the box by (50, 20). The second has Ctrl held as well and must not count,
// or the item would end at (200, 140) instead of (150, 120). The page's position follows only when
// a picture is drawn.
TEST_F(OsdEngineTest, DragMovesTheFrameAndThePositionFollowsTheNextPicture) {
  auto& e = Editor();
  Load(e, R"({"PageType":3,"ChnName":"Gate","ChnNamePos_X":100,"ChnNamePos_Y":100,"ShowTime":false})");
  Draw(e, 704, 576);
  Move(e, {105, 105});
  Press(e, {105, 105});
  Move(e, {155, 125}, MK_LBUTTON);
  EXPECT_EQ(Regions(e)["Data"]["ChnNamePos_X"].asInt(), 100) << "until the next picture";
  Move(e, {205, 145}, MK_LBUTTON | MK_CONTROL);
  Release(e, {205, 145});
  DrawShot shot = Draw(e, 704, 576);
  EXPECT_EQ(shot.Pixel(150, 120), kRed);
  const Json::Value moved = Regions(e)["Data"];
  EXPECT_EQ(moved["ChnNamePos_X"].asInt(), 150);
  EXPECT_EQ(moved["ChnNamePos_Y"].asInt(), 120);
}

TEST_F(OsdEngineTest, WithoutDropDownTheDragStopsAt770Of1024) {
  auto& e = Editor();
  Load(e, R"({"PageType":3,"ChnNamePos_X":100,"ChnNamePos_Y":100,"ShowTime":false,"DorpDown":false})");
  Draw(e, 704, 576);
  Press(e, {105, 105});
  Move(e, {105, 570}, MK_LBUTTON);
  Release(e, {105, 570});
  // The pointer is held at 576 * 770 / 1024 = 433, although it went to 570. It took the box 5
  // below its top, so the top ends at 428.
  EXPECT_EQ(e.Rules().m_items.boxes[0].top, 100 + 433 - 105);
}

// The watermark and the selected name entry depend on their own switches, not on those of the name
// and the date. The entry's position must also survive being written back by the picture.
TEST_F(OsdEngineTest, WatermarkAndNameEntryAreDrawnWhenTheOtherItemsAreOff) {
  auto& e = Editor();
  Load(e, R"({"PageType":3,"ShowName":false,"ShowTime":false,"WaterMark":true,"WaterMaskPosX":300,
              "WaterMaskPosY":300,"osd_nameArr":[{"show":true,"text":"N","pos":{"x":50,"y":50}}],
              "osd_nameArrLen":1,"osd_nameArrSel":0})");
  DrawShot shot = Draw(e, 704, 576);
  EXPECT_EQ(shot.Pixel(300, 305), kRed);
  EXPECT_EQ(shot.Pixel(50, 52), kRed);
  EXPECT_EQ(Regions(e)["Data"]["osd_nameArr"][0]["pos"]["x"].asInt(), 50);
}

}  // namespace
