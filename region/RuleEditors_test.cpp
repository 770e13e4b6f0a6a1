// The rule editors as the control holds them: built by the factory, loaded
// and read back as commands 85/35 and 85/34 do, edited with mouse messages
// and drawn as the player's thread draws them. The editors are as large as
// the reference picture, so client, reference and surface points agree.
#include <gtest/gtest.h>

#include "region/CrossingRuleEditor.h"
#include "region/EditorTestSupport.h"
#include "region/FaceRuleEditor.h"
#include "region/GoodsLostRuleEditor.h"
#include "region/IntrusionRuleEditor.h"
#include "region/RegionDraw.h"
#include "region/RuleEngine.h"

namespace {

using editortest::EditorTest;

class RuleEditors : public EditorTest {
 protected:
  template <class Rules>
  CRegionEditor<RuleEngine<Rules>>& Open(int requestType) {
    return MakeAs<RuleEngine<Rules>>(requestType, R"({"videoNums":1})", 704, 576);
  }
  void Clicks(CParamVideo& e, std::initializer_list<POINT> points) {
    for (POINT p : points) {
      Move(e, p);
      Click(e, p);
    }
  }
  // Whether a pixel within one of (x, y) has the colour (2-pixel pens).
  static bool Near(const editortest::DrawShot& shot, int x, int y, COLORREF color) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (shot.Pixel(x + dx, y + dy) == color) return true;
    return false;
  }
};

TEST_F(RuleEditors, TheFactoryBuildsEachEditorWithItsPageType) {
  for (int type : {9, 11, 12, 13, 14, 17}) EXPECT_EQ(MakeByRequest(type).m_nPageType, type);
}

TEST_F(RuleEditors, FaceAreaByClicksIsDrawnWithItsCheckBoxAndReadBack) {
  auto& face = Open<FaceRuleEditor>(13);
  Load(face, R"({"PageType":13,"Level":1,"MultiString":["door"]})");
  Clicks(face, {{10, 10}, {100, 10}, {100, 100}, {10, 100}});
  const Json::Value rules = Regions(face);
  EXPECT_EQ(rules["Code"].asInt(), 0);
  EXPECT_EQ(JsonWrite(rules["Data"]["RuleRect"][0]), "{\"x1\":10,\"x2\":100,\"y1\":10,\"y2\":10}\n");
  EXPECT_FALSE(rules["Data"].isMember("CanBeSaveRect"));  // no session

  const auto shot = Draw(face, 704, 576);
  EXPECT_TRUE(Near(shot, 55, 10, kRegionYellow));
  EXPECT_TRUE(Near(shot, 100, 55, kRegionYellow));
  EXPECT_TRUE(Near(shot, 18, 25, kRegionRed));     // the check box beside P0
  EXPECT_TRUE(Near(shot, 38, 30, kRegionRed));     // the level 1 box (1,1)-(38,38)
  EXPECT_FALSE(Near(shot, 100, 100, kRegionRed));  // no handles: not selected

  Clicks(face, {{12, 12}});
  const auto selected = Draw(face, 704, 576);
  EXPECT_TRUE(Near(selected, 55, 10, kRegionRed));
  EXPECT_EQ(selected.Pixel(100, 100), kRegionRed);  // P2's handle
  EXPECT_EQ(Regions(face)["Data"]["Select"][0].asInt(), 1);
}

TEST_F(RuleEditors, OverASelectedAreaThePointerShowsWhatADragMoves) {
  auto& face = Open<FaceRuleEditor>(13);
  Load(face, R"({"PageType":13,"RuleRect":[{"x1":10,"y1":10,"x2":100,"y2":10},{"x1":100,"y1":100,"x2":10,"y2":100}],
                 "Select":[1]})");
  Move(face, {95, 95});  // P2's handle, inside the area
  EXPECT_EQ(CursorId(GetCursor()), 208);
  Move(face, {200, 200});
  EXPECT_EQ(CursorId(GetCursor()), IDC_ARROW);
  Move(face, {105, 105});  // P2's handle, outside the area
  EXPECT_EQ(CursorId(GetCursor()), 207);
  Drag(face, {105, 105}, {115, 115});
  EXPECT_EQ(JsonWrite(Regions(face)["Data"]["RuleRect"][1]), "{\"x1\":110,\"x2\":10,\"y1\":110,\"y2\":100}\n");
}

TEST_F(RuleEditors, ARefusedFourthCornerShowsTheErrorText) {
  auto& face = Open<FaceRuleEditor>(13);
  Clicks(face, {{10, 10}, {100, 100}, {100, 10}, {10, 100}});
  // The two lines of text at the release point, (10,100) to (130,140).
  auto textAtRelease = [&] {
    const auto shot = Draw(face, 704, 576);
    int n = 0;
    for (int y = 100; y < 140; ++y)
      for (int x = 10; x < 130; ++x) n += shot.Pixel(x, y) == RGB(0, 0, 0);
    return n;
  };
  EXPECT_GT(textAtRelease(), 0);
  EXPECT_EQ(Regions(face)["Data"]["RuleRect"][1]["x2"].asInt(), 0);
  Clicks(face, {{10, 100}, {55, 0}});
  EXPECT_EQ(textAtRelease(), 0);
}

TEST_F(RuleEditors, ALineByPressDragRelease) {
  auto& line = Open<CrossingRuleEditor>(9);
  Load(line, R"({"PageType":9,"MultiRuleType":[1]})");
  Drag(line, {100, 300}, {600, 300});
  EXPECT_EQ(JsonWrite(Regions(line)["Data"]["RuleLine"][0]),
            "{\"Select\":0,\"x1\":100,\"x2\":600,\"y1\":300,\"y2\":300}\n");
  const auto shot = Draw(line, 704, 576);
  EXPECT_TRUE(Near(shot, 200, 300, kRegionYellow));
  EXPECT_TRUE(Near(shot, 350, 340, kRegionCyan));  // nType 1: the arrow toward "A", below
  EXPECT_FALSE(Near(shot, 350, 260, kRegionCyan));
}

TEST_F(RuleEditors, AThreeCornerPolygonIsDrawnClosedAndSavedWithThreePoints) {
  auto& intrusion = Open<IntrusionRuleEditor>(17);
  Load(intrusion, R"({"PageType":17,"points":[],"totalPoints":3})");
  Clicks(intrusion, {{200, 100}, {400, 100}, {300, 250}});
  const auto shot = Draw(intrusion, 704, 576);
  EXPECT_TRUE(Near(shot, 300, 100, kRegionYellow));
  EXPECT_TRUE(Near(shot, 250, 175, kRegionYellow));  // the closing edge back to P0
  EXPECT_EQ(JsonWrite(Regions(intrusion)["Data"]),
            "{\"Select\":0,\"points\":[{\"x\":200,\"y\":100},{\"x\":400,\"y\":100},{\"x\":300,\"y\":250}]}\n");
}

TEST_F(RuleEditors, HumanBoxesFollowTheClientSizeAndRemoveRects) {
  auto& human = Open<FaceRuleEditor>(12);
  Load(human, R"({"PageType":12,"Level":0})");
  EXPECT_EQ(Draw(human, 704, 576).Bounds(kRegionRed), (RECT{1, 1, 37, 104}));
  Load(human, R"({"PageType":12,"Level":5,"removeRects":1})");
  EXPECT_EQ(human.Rules().m_nLevel, 0);
  EXPECT_EQ(Draw(human, 704, 576).Count(kRegionRed), 0);
}

TEST_F(RuleEditors, GoodsLostErrorTextIsTheFaceEditors) {
  auto& lost = Open<GoodsLostRuleEditor>(11);
  Load(lost, R"({"PageType":11,"TIP1":"bad","TIP2":"no"})");
  Clicks(lost, {{100, 100}, {300, 300}, {300, 100}, {100, 300}});
  EXPECT_GT(Draw(lost, 704, 576).Count(RGB(0, 0, 0)), 0);
  EXPECT_EQ(lost.Rules().m_Area.m_bCanBeSave, 0);
}

}  // namespace
