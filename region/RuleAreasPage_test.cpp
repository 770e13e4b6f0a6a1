// The face editor's areas through the page: kxhost clicks and drags over
// live grey video, the screenshots show what was drawn and 85/34 what the
// page would save. The camera's session has device kind 2, so answers carry
// "CanBeSaveRect".
#include <gtest/gtest.h>

#include "region/RuleEditorsPageSupport.h"

namespace {

using namespace rulepage;

const char* const kSquare = R"({"x1":10,"y1":10,"x2":100,"y2":10},{"x1":100,"y1":100,"x2":10,"y2":100})";
const char* const kRight = R"({"x1":300,"y1":100,"x2":500,"y2":100},{"x1":500,"y1":300,"x2":300,"y2":300})";

class RuleAreasPage : public RuleEditorsPage {
 protected:
  void Clicks(std::initializer_list<POINT> points) {
    for (POINT p : points) Click(p.x, p.y);
  }
  Json::Value Rules() { return Regions(13)["Data"]; }
  // Loads the face page's areas from corner pairs, with other keys.
  void LoadAreas(const char* keys, std::initializer_list<const char*> rects) {
    std::string data = R"({"PageType":13,)";
    data.append(keys).append(R"(,"RuleRect":[)");
    for (const char* r : rects) data.append(r).append(",");
    data.back() = ']';
    Load(data + "}");
  }
};

TEST_F(RuleAreasPage, AnAreaByClicksAndAFourthCornerPlacedAgain) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(13);
  Load(R"({"PageType":13,"RuleNum":0,"DeviceID":"$id"})");
  Clicks({{10, 10}, {100, 10}, {100, 100}, {10, 100}});
  {
    Shot shot(Snap("area-drawn.png"));
    ASSERT_TRUE(shot);
    for (POINT mid : {POINT{55, 10}, {100, 55}, {55, 100}, {10, 55}})
      EXPECT_TRUE(Near(shot, mid.x, mid.y, Yellow)) << mid.x << "," << mid.y;
    // The check box (10,10)-(25,25) beside P0; no handles, as nothing is selected.
    EXPECT_TRUE(Near(shot, 10, 18, Red));
    EXPECT_TRUE(Near(shot, 18, 25, Red));
    EXPECT_FALSE(Red(shot.At(104, 104)));
  }
  Json::Value rules = Rules();
  EXPECT_EQ(rules["RuleRect"][0], J(R"({"x1":10,"y1":10,"x2":100,"y2":10})"));
  EXPECT_EQ(rules["RuleRect"][1], J(R"({"x1":100,"y1":100,"x2":10,"y2":100})"));
  EXPECT_EQ(rules["CanBeSaveRect"].asInt(), 1);

  // The self-crossing order is refused at the fourth release; each later
  // press places the fourth corner again and its release tests the outline.
  Load(R"({"PageType":13,"RuleRect":[]})");
  Clicks({{10, 10}, {100, 100}, {100, 10}});
  const struct {
    POINT fourth;
    bool refused;
  } steps[] = {{{10, 100}, true}, {{10, 100}, true}, {{55, 0}, false}};
  int n = 0;
  for (const auto& s : steps) {
    host.Send(R"({"host":"sleep","ms":550})");  // a press at the same place sooner is a double click
    Click(s.fourth.x, s.fourth.y);
    Shot shot(Snap("area-fourth-" + std::to_string(n++) + ".png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(ErrorTextAt(shot, 10, 100) > 100, s.refused) << "at " << s.fourth.x << "," << s.fourth.y;
    EXPECT_EQ(Near(shot, 10, 55, Yellow), false) << "the edge P3-P0 of (10,100) is never drawn";
    EXPECT_EQ(Near(shot, 32, 5, Yellow), !s.refused) << "the edge P3-P0 of (55,0)";
  }
  rules = Rules();
  EXPECT_EQ(rules["RuleRect"][1], J(R"({"x1":100,"y1":10,"x2":55,"y2":0})"));
  EXPECT_EQ(rules["CanBeSaveRect"].asInt(), 1);

  // Read while a refused rule shows: "CanBeSaveRect" 0 and that rule alone cleared.
  Load(R"({"PageType":13,"RuleNum":1})");
  Clicks({{300, 300}, {400, 400}, {400, 300}, {300, 400}});
  rules = Rules();
  EXPECT_EQ(rules["CanBeSaveRect"].asInt(), 0);
  EXPECT_EQ(rules["RuleRect"][2], J(R"({"x1":0,"y1":0,"x2":0,"y2":0})"));
  EXPECT_EQ(rules["RuleRect"][3], J(R"({"x1":0,"y1":0,"x2":0,"y2":0})"));
  EXPECT_EQ(rules["RuleRect"][0], J(R"({"x1":10,"y1":10,"x2":100,"y2":100})"));
  Shot cleared(Snap("area-cleared.png"));
  EXPECT_EQ(ErrorTextAt(cleared, 300, 400), 0);
}

TEST_F(RuleAreasPage, CheckBoxesSelectOneRuleAtATime) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(13);
  LoadAreas(R"("RuleNum":2)", {kSquare, kRight});
  // Rule 1's check box is (10,10)-(25,25), rule 2's (300,100)-(315,115);
  // drawing places them, so a picture comes first. Presses within 2 pixels
  // of the last one and 500 ms are double clicks: they alternate.
  Snap("check-loaded.png");
  const struct {
    POINT press;
    int select0, select1;
  } steps[] = {{{17, 17}, 1, 0}, {{20, 20}, 0, 0}, {{17, 17}, 1, 0}, {{307, 107}, 0, 1}};
  int n = 0;
  for (const auto& s : steps) {
    Click(s.press.x, s.press.y);
    Shot shot(Screenshot("check-" + std::to_string(n++) + ".png", 13));
    ASSERT_TRUE(shot);
    EXPECT_EQ(Near(shot, 55, 10, Red), s.select0 == 1) << "step " << n;
    EXPECT_EQ(Red(shot.At(104, 104)), s.select0 == 1) << "rule 1's P2 handle, step " << n;
    EXPECT_EQ(Near(shot, 400, 100, Red), s.select1 == 1) << "step " << n;
    EXPECT_EQ(Red(shot.At(504, 304)), s.select1 == 1) << "rule 2's P2 handle, step " << n;
    const Json::Value select = Rules()["Select"];
    EXPECT_EQ(select[0].asInt(), s.select0) << "step " << n;
    EXPECT_EQ(select[1].asInt(), s.select1) << "step " << n;
  }
  // While a rule is selected a click starts no drawing of "RuleNum" 2.
  Click(600, 500);
  EXPECT_EQ(Rules()["RuleRect"][4], J(R"({"x1":0,"y1":0,"x2":0,"y2":0})"));
}

TEST_F(RuleAreasPage, DragsOfASelectedAreaByWhatThePointerShows) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(13);
  LoadAreas(R"("DeviceID":"$id","Select":[1])", {kSquare});
  // P2's handle is (93,93)-(108,108) around (100,100): inside the area it
  // moves the whole area, where it sticks out P2 alone. A step that would
  // take a corner to x = 0 is dropped; x = 1 is inside the picture. (Each
  // press is 3 pixels off the last: nearer and sooner is a double click.)
  const struct {
    POINT from, to;
    int cursor;
    const char *first, *second;
  } drags[] = {
      {{95, 95}, {105, 105}, 208, R"({"x1":20,"y1":20,"x2":110,"y2":20})", R"({"x1":110,"y1":110,"x2":20,"y2":110})"},
      {{115, 115}, {125, 125}, 207, R"({"x1":20,"y1":20,"x2":110,"y2":20})", R"({"x1":120,"y1":120,"x2":20,"y2":110})"},
      {{60, 60}, {40, 60}, 208, R"({"x1":20,"y1":20,"x2":110,"y2":20})", R"({"x1":120,"y1":120,"x2":20,"y2":110})"},
      {{63, 60}, {44, 60}, 208, R"({"x1":1,"y1":20,"x2":91,"y2":20})", R"({"x1":101,"y1":120,"x2":1,"y2":110})"},
  };
  for (const auto& d : drags) {
    Mouse("move", d.from.x, d.from.y);
    EXPECT_EQ(Cursor(), d.cursor) << "over " << d.from.x << "," << d.from.y;
    OneStepDrag(d.from, d.to);
    const Json::Value rules = Rules();
    EXPECT_EQ(rules["RuleRect"][0], J(d.first)) << "to " << d.to.x << "," << d.to.y;
    EXPECT_EQ(rules["RuleRect"][1], J(d.second)) << "to " << d.to.x << "," << d.to.y;
    EXPECT_EQ(rules["CanBeSaveRect"].asInt(), 1);
  }
  Shot shot(Screenshot("area-dragged.png", 13));
  ASSERT_TRUE(shot);
  EXPECT_TRUE(Near(shot, 46, 20, Red)) << "the moved top edge, selected";
  EXPECT_TRUE(Red(shot.At(104, 124))) << "P2's handle at (101,120)";
  EXPECT_FALSE(Near(shot, 55, 10, Yellow) || Near(shot, 55, 10, Red)) << "nothing left where it was";
}

// "Select" loaded for rule 2 while rule 1 is the one last drawn: the rule
// dragged into an arrow head is the one refused, with its error text at the
// release, and the answer clears it alone.
TEST_F(RuleAreasPage, ARuleSelectedByTheLoadAndDraggedOutOfShapeIsTheOneRefused) {
  if (!started) GTEST_SKIP() << "kxhost is not built beside the tests";
  OpenEditor(13);
  LoadAreas(R"("RuleNum":0,"DeviceID":"$id","Select":[0,1])", {kSquare, kRight});
  Mouse("move", 505, 305);
  EXPECT_EQ(Cursor(), 207) << "rule 2's P2 handle where it sticks out";
  Drag({505, 305}, {405, 155});
  Shot shot(Snap("arrow-head.png"));
  ASSERT_TRUE(shot);
  EXPECT_GT(ErrorTextAt(shot, 405, 155), 100);
  EXPECT_TRUE(Near(shot, 450, 125, Red)) << "the edge to the moved P2";
  EXPECT_TRUE(Near(shot, 55, 10, Yellow)) << "rule 1 as it was";
  const Json::Value rules = Rules();
  EXPECT_EQ(rules["CanBeSaveRect"].asInt(), 0);
  EXPECT_EQ(rules["RuleRect"][0], J(R"({"x1":10,"y1":10,"x2":100,"y2":10})"));
  EXPECT_EQ(rules["RuleRect"][1], J(R"({"x1":100,"y1":100,"x2":10,"y2":100})"));
  EXPECT_EQ(rules["RuleRect"][2], J(R"({"x1":0,"y1":0,"x2":0,"y2":0})"));
  EXPECT_EQ(rules["RuleRect"][3], J(R"({"x1":0,"y1":0,"x2":0,"y2":0})"));
}

}  // namespace
