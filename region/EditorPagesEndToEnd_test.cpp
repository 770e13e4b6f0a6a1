// The perimeter-zone and on-screen-display editors through the page.
#include <gtest/gtest.h>

#include <utility>

#include "common/MathUtil.h"
#include "platform/Font.h"
#include "region/EditorPageTestSupport.h"
#include "region/OsdDateTime.h"

namespace {

using namespace editorpage;

// How many red pixels follow one another on row y from the first red one
// at or right of x.
int RedRun(const Shot& shot, int x, int y) {
  while (x < 704 && !Red(shot.At(x, y))) ++x;
  int n = 0;
  while (x + n < 704 && Red(shot.At(x + n, y))) ++n;
  return n;
}

TEST_F(EditorPage, PerimeterZoneArrowsByTypeAndWinding) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(10);
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"RuleNum":0,"MultiRuleType":[0]}})");
  for (POINT p : {POINT{100, 100}, {300, 100}, {300, 300}, {100, 300}}) Click(p.x, p.y);
  // The top edge's middle is (200, 100): its inner mark (200, 130), its outer (200, 70).
  const RECT in{190, 112, 211, 135}, out{190, 65, 211, 88};
  const struct {
    int type;
    bool inward, outward;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}};
  for (const auto& c : cases) {
    host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"MultiRuleType":[)" + std::to_string(c.type) +
              "]}}");
    auto marks = [&](const Shot& s) { return std::pair(s.Count(in, Cyan) > 5, s.Count(out, Cyan) > 5); };
    const auto shot = DrawnShot("zone-type" + std::to_string(c.type) + ".png", 10);
    ASSERT_TRUE(*shot);
    EXPECT_EQ(marks(*shot), std::pair(c.inward, c.outward)) << "type " << c.type;
  }
  const Json::Value saved = Regions(10)["Data"];
  EXPECT_EQ(saved["RuleLine"][0], J(R"({"x1":100,"y1":100,"x2":300,"y2":100})"));
  EXPECT_EQ(saved["RuleLine"][1], J(R"({"x1":300,"y1":300,"x2":100,"y2":300})"));

  // Counter-clockwise clicks: type 0 points out.
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"RuleLine":[],"MultiRuleType":[0]}})");
  for (POINT p : {POINT{100, 100}, {100, 300}, {300, 300}, {300, 100}}) Click(p.x, p.y);
  const auto ccw = DrawnShot("zone-counter-clockwise.png", 10);
  ASSERT_TRUE(*ccw);
  EXPECT_LE(ccw->Count(in, Cyan), 5);
  EXPECT_GT(ccw->Count(out, Cyan), 5);
}

TEST_F(EditorPage, PerimeterZoneRefusesASelfCrossingOutline) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(10);
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"RuleNum":0,"DeviceID":"$id"}})");
  for (POINT p : {POINT{10, 10}, {100, 100}, {100, 10}, {10, 100}}) Click(p.x, p.y);
  // The two lines of the error text on their opaque background at the release point.
  const RECT line1{10, 100, 130, 115}, line2{10, 115, 130, 140};
  const auto shot = DrawnShot("zone-refused.png", 10);
  ASSERT_TRUE(*shot);
  EXPECT_GT(shot->Count(line1, White), 100);
  EXPECT_GT(shot->Count(line2, White), 100);
  const Json::Value saved = Regions(10)["Data"];
  EXPECT_EQ(saved["RuleLine"][0], J(R"({"x1":10,"y1":10,"x2":100,"y2":100})")) << "three corners kept";
  EXPECT_EQ(saved["RuleLine"][1], J(R"({"x1":100,"y1":10,"x2":0,"y2":0})")) << "the fourth corner is gone";
  EXPECT_EQ(saved["CanBeSaveRect"].asInt(), 0);
}

TEST_F(EditorPage, PerimeterZoneSelectedByTheLoadIsTheOneDragged) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(10);
  // kxhost reads one line per command.
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":10,"Select":[0,0,1],"RuleLine":[)"
            R"({"x1":20,"y1":20,"x2":80,"y2":20},{"x1":80,"y1":80,"x2":20,"y2":80},{},{},)"
            R"({"x1":400,"y1":300,"x2":600,"y2":300},{"x1":600,"y1":450,"x2":400,"y2":450}]}})");
  Screenshot("zone-selected-before.png", 10);
  Drag({500, 375}, {520, 385});
  Screenshot("zone-selected-dragged.png", 10);
  const Json::Value saved = Regions(10)["Data"];
  EXPECT_EQ(saved["RuleLine"][4], J(R"({"x1":420,"y1":310,"x2":620,"y2":310})"));
  EXPECT_EQ(saved["RuleLine"][0], J(R"({"x1":20,"y1":20,"x2":80,"y2":20})")) << "zone 0 stays";
}

// The width the date item's text takes in the editor's font at 704 x 576.
int DateTextWidth(const std::u16string& text) {
  HBITMAP bitmap = CreateBitmap32(8, 8);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  HFONT font = CreateFontW(RoundByTenths(16.0), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x20, u"Arial");
  SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  DeleteDC(dc);
  DeleteObject(font);
  DeleteObject(bitmap);
  return size.cx;
}

TEST_F(EditorPage, OsdItemsOverLiveVideo) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(3);
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":3,"ChnName":"Gate","ChnNamePos_X":100,
      "ChnNamePos_Y":100,"DateTimePos_X":300,"DateTimePos_Y":40,"DateMode":1,"TimeMode":0,"Overlap":false,
      "WaterMark":true,"WaterMaskPosX":500,"WaterMaskPosY":400,"watermarkString":""}})");
  const auto shot = DrawnShot("osd-loaded.png", 3);
  const Shot& first = *shot;
  ASSERT_TRUE(first);
  EXPECT_TRUE(Red(first.At(100, 100))) << std::hex << first.At(100, 100);
  EXPECT_TRUE(Red(first.At(300, 40))) << std::hex << first.At(300, 40);
  // The date item's frame is as wide as the date text of any picture time.
  const int width = DateTextWidth(OsdDateTimeText(1797206400ULL * 1000000, 1, 0, {}));
  EXPECT_TRUE(Red(first.At(300 + width - 1, 42)));
  EXPECT_FALSE(Red(first.At(300 + width + 1, 42)));
  // The empty watermark's frame is 3 pixels wide, the others' 1.
  EXPECT_EQ(RedRun(first, 495, 408), 3);
  EXPECT_EQ(RedRun(first, 96, 104), 1);
  const Json::Value loaded = Regions(3)["Data"];
  EXPECT_EQ(loaded["DateTimePos_X"].asInt(), 300);

  // A drag of item 1 moves its frame, and the answer follows the next picture.
  Drag({105, 105}, {155, 125});
  const auto moved = DrawnShot("osd-dragged.png", 3);
  EXPECT_TRUE(Red(moved->At(150, 120)));
  Json::Value now = Regions(3)["Data"];
  EXPECT_EQ(now["ChnNamePos_X"].asInt(), 150);
  EXPECT_EQ(now["ChnNamePos_Y"].asInt(), 120);
  // With Ctrl held nothing moves.
  Drag({155, 125}, {255, 225}, "ctrl");
  Screenshot("osd-ctrl.png", 3);
  now = Regions(3)["Data"];
  EXPECT_EQ(now["ChnNamePos_X"].asInt(), 150);
  // Overlap off: dragged into item 2 from the left, it ends beside it.
  Mouse("move", 152, 122);
  Mouse("down", 152, 122);
  Mouse("move", 152, 42);
  Mouse("move", 292, 42);
  Mouse("move", 293, 42);
  Mouse("up", 293, 42);
  const auto beside = DrawnShot("osd-beside.png", 3);
  now = Regions(3)["Data"];
  EXPECT_EQ(now["ChnNamePos_Y"].asInt(), 40);
  EXPECT_LT(now["ChnNamePos_X"].asInt(), 280) << "pushed off to the left of item 2";
  EXPECT_TRUE(Red(beside->At(300, 40))) << "item 2 where it was";
}

// The date item drawn on every picture while the page restarts the pane and
// drags items: no deadlock, and the sanitizers of their builds stay quiet
// (kxhost's exit code).
TEST_F(EditorPage, OsdDateDrawnWhileThePaneRestartsAndItemsMove) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(3);
  host.Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":3,"ChnNamePos_X":100,"ChnNamePos_Y":100,
      "DateTimePos_X":300,"DateTimePos_Y":40,"Overlap":false}})");
  for (int i = 0; i < 25; ++i) {
    host.Send(R"({"MainType":85,"SubType":7,"Data":{"Channel":0}})");
    host.Send(R"({"MainType":85,"SubType":6,"Data":{"StreamType":)" + std::to_string(i % 2) +
              R"(,"Channel":0,"ID":"$id"}})");
    host.Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":0}})");
    Drag({302, 42}, {302 + (i % 5) * 10, 42 + (i % 3) * 10});
    host.Send(R"({"host":"drawn","frames":1,"timeout":30000})");  // the restarted pane draws
  }
  const Json::Value now = Regions(3)["Data"];
  EXPECT_TRUE(now.isMember("DateTimePos_X"));
}

}  // namespace
