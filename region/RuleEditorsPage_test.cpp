// The line, goods-lost, intrusion and human editors through the page:
// kxhost clicks and drags over live grey video, the screenshots show what
// was drawn and 85/34 what the page would save.
#include <gtest/gtest.h>

#include "region/RuleEditorsPageSupport.h"

namespace {

using namespace rulepage;

const char* const kZeros = R"({"x1":0,"y1":0,"x2":0,"y2":0})";

class RuleEditorsPageTest : public RuleEditorsPage {
 protected:
  void Clicks(std::initializer_list<POINT> points) {
    for (POINT p : points) Click(p.x, p.y);
  }
};

TEST_F(RuleEditorsPageTest, LinesByPressDragRelease) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(9);
  Load(R"({"PageType":9,"RuleNum":2,"MultiRuleType":[0,0,1]})");
  Drag({100, 300}, {600, 300});
  // A press and a release with no move between them: the line just started goes.
  Load(R"({"PageType":9,"RuleNum":3})");
  Mouse("move", 200, 450);
  Mouse("click", 200, 450);
  Shot shot(Screenshot("line-drawn.png", 9));
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(shot, 350, 300, Yellow));
  EXPECT_TRUE(Near(shot, 350, 340, Cyan)) << "nType 1: the arrow toward \"A\", below";
  EXPECT_FALSE(Near(shot, 350, 260, Cyan));
  EXPECT_EQ(shot.Count(RECT{190, 440, 211, 461}, Yellow), 0);
  const Json::Value lines = Regions(9)["Data"]["RuleLine"];
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[8], J(R"({"Select":0,"x1":100,"y1":300,"x2":600,"y2":300})")) << "segment 0 of rule 2";
  EXPECT_EQ(lines[12], J(R"({"Select":0,"x1":0,"y1":0,"x2":0,"y2":0})"));
  EXPECT_EQ(lines[0], lines[12]);
}

// Face lines with "Select" loaded for both kinds: the selected line drags
// by its ends and its band, and an end stops short of x = 0. Each press is
// 3 pixels off the last: nearer and sooner is a double click.
TEST_F(RuleEditorsPageTest, ALineSelectedByTheLoadDragsWithinThePicture) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(13);
  Load(R"({"PageType":13,"RuleKind":true,"Select":[1],
      "RuleRect":[{"x1":10,"y1":10,"x2":100,"y2":10},{"x1":100,"y1":100,"x2":10,"y2":100}],
      "RuleLine":[{"x1":100,"y1":300,"x2":600,"y2":300}]})");
  const struct {
    POINT from, to;
    int cursor;
    const char* line;
  } drags[] = {
      {{100, 300}, {0, 300}, 207, R"({"Select":1,"x1":100,"y1":300,"x2":600,"y2":300})"},
      {{103, 300}, {4, 300}, 207, R"({"Select":1,"x1":1,"y1":300,"x2":600,"y2":300})"},
      {{350, 300}, {350, 350}, 208, R"({"Select":1,"x1":1,"y1":350,"x2":600,"y2":350})"},
  };
  for (const auto& d : drags) {
    Mouse("move", d.from.x, d.from.y);
    EXPECT_EQ(Cursor(), d.cursor) << "over " << d.from.x << "," << d.from.y;
    OneStepDrag(d.from, d.to);
    EXPECT_EQ(Regions(13)["Data"]["RuleLine"][0], J(d.line)) << "to " << d.to.x << "," << d.to.y;
  }
  Shot shot(Screenshot("line-dragged.png", 13));
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(shot, 300, 350, Red)) << "the selected line where it went";
  EXPECT_FALSE(Near(shot, 55, 10, Yellow) || Near(shot, 55, 10, Red)) << "areas are hidden while lines show";
}

// The goods-lost answer exactly as the page reads it: with the camera's
// session, with none, and after a logout between the load and the save.
TEST_F(RuleEditorsPageTest, GoodsLostAnswerBySession) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(11);
  // Members in the writer's order: by name.
  std::string rect = R"("RuleRect":[{"x1":100,"x2":300,"y1":100,"y2":100},{"x1":300,"x2":100,"y1":300,"y2":300})";
  for (int i = 0; i < 6; ++i) rect += R"(,{"x1":0,"x2":0,"y1":0,"y2":0})";
  const struct {
    const char* device;
    bool logout;
    std::string answer;
  } cases[] = {
      {"\"$id\"", false, R"({"Code":0,"Data":{"CanBeSaveRect":1,)" + rect + R"(],"Select":[0,0,0,0]}})" + "\n"},
      {"0", false, R"({"Code":0,"Data":{)" + rect + R"(],"Select":[0,0,0,0]}})" + "\n"},
      {"\"$id\"", true, R"({"Code":0,"Data":{)" + rect + R"(],"Select":[0,0,0,0]}})" + "\n"},
  };
  for (const auto& c : cases) {
    Load(std::string(R"({"PageType":11,"RuleRect":[],"DeviceID":)") + c.device + "}");
    Clicks({{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    if (c.logout) host.Send(R"({"MainType":46,"Data":{"ID":"$id"}})");
    EXPECT_EQ(Answer(11, "RuleRect"), c.answer) << "device " << c.device << (c.logout ? ", logged out" : "");
  }
}

// After a refused fourth corner the polygon's check box cannot be ticked:
// a press in it places the fourth corner again. Three corners close too.
TEST_F(RuleEditorsPageTest, IntrusionPolygonAfterARefusalAndWithThreeCorners) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(17);
  Load(R"({"PageType":17,"points":[],"totalPoints":4})");
  Clicks({{100, 100}, {300, 100}, {300, 300}, {200, 150}});
  {
    Shot shot(Snap("intrusion-refused.png"));
    ASSERT_TRUE(shot);
    EXPECT_GT(ErrorTextAt(shot, 200, 150), 100);
    EXPECT_TRUE(Near(shot, 107, 115, Red)) << "the check box (100,100)-(115,115) stays";
  }
  Click(108, 112);
  {
    Shot shot(Snap("intrusion-placed.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(ErrorTextAt(shot, 200, 150), 0);
    EXPECT_TRUE(Near(shot, 204, 206, Yellow)) << "the edge from P2 to the new P3";
  }
  EXPECT_EQ(Answer(17, "Select"),
            R"({"Code":0,"Data":{"Select":0,"points":[{"x":100,"y":100},{"x":300,"y":100},{"x":300,"y":300},)"
            R"({"x":108,"y":112}]}})"
            "\n");

  Load(R"({"PageType":17,"points":[],"totalPoints":3})");
  Clicks({{200, 400}, {400, 400}, {300, 520}});
  Shot three(Snap("intrusion-three.png"));
  ASSERT_TRUE(three);
  EXPECT_TRUE(Near(three, 250, 460, Yellow)) << "the closing edge back to P0";
  EXPECT_EQ(Answer(17, "Select"),
            R"({"Code":0,"Data":{"Select":0,"points":[{"x":200,"y":400},{"x":400,"y":400},{"x":300,"y":520}]}})"
            "\n");
}

// Page values that would index past the rules or divide by zero are
// refused and the old ones stay: "RuleNum" 7, human "Level" 5 and 6.
TEST_F(RuleEditorsPageTest, OutOfRangePageValuesKeepTheOldOnes) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(13);
  Load(R"({"PageType":13,"RuleNum":1})");
  Load(R"({"PageType":13,"RuleNum":7,"SingleString":"seven"})");
  Clicks({{100, 100}, {300, 100}, {300, 300}, {100, 300}});
  const Json::Value rects = Regions(13)["Data"]["RuleRect"];
  EXPECT_EQ(rects[0], J(kZeros));
  EXPECT_EQ(rects[2], J(R"({"x1":100,"y1":100,"x2":300,"y2":100})")) << "drawn as rule 2";

  // Level 0's boxes on 704 x 576: (1,1)-(30,86) and (1,1)-(36,103).
  OpenEditor(12);
  Load(R"({"PageType":12,"Level":0})");
  for (int level : {5, 6, 99}) {
    Load(R"({"PageType":12,"Level":)" + std::to_string(level) + "}");
    Shot shot(Screenshot("human-level-" + std::to_string(level) + ".png", 12));
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Red(shot.At(30, 50))) << level;
    EXPECT_TRUE(Red(shot.At(36, 50))) << level;
    EXPECT_TRUE(Red(shot.At(15, 103))) << level;
    EXPECT_FALSE(Red(shot.At(60, 50))) << level;
  }
}

}  // namespace
