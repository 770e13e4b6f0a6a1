/*
 * Drives a FaceRuleEditor without a window: JSON goes in through LoadRegions, mouse steps go
 * straight to Move, Press and Release, and results are read from GetRegions or the public members.
 * The cases cover the round trip of rules, a refused rule at save time, out of range indexes and
 * levels, and dragging a line.
 */
#include "region/FaceRuleEditor.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Json.h"
#include "testing/JsonTestSupport.h"

namespace {

// With this default space, client points and stored rule points agree: a click at (10, 10) is
// saved as 10, 10.
const EditSpace kFaceSpace;
const SIZE kClient{704, 576};

// Two RuleRect entries make one rule, its corners running round the shape: entry 0 holds the top
// edge left to right, entry 1 the bottom edge right to left.
const char* kFourRules =
    R"({"RuleRect":[{"x1":10,"y1":10,"x2":100,"y2":10},{"x1":100,"y1":100,"x2":10,"y2":100},
                    {"x1":200,"y1":10,"x2":300,"y2":10},{"x1":300,"y1":100,"x2":200,"y2":100},
                    {"x1":10,"y1":200,"x2":100,"y2":200},{"x1":100,"y1":300,"x2":10,"y2":300},
                    {"x1":200,"y1":200,"x2":300,"y2":200},{"x1":300,"y1":300,"x2":200,"y2":300}],
        "Select":[0,1,0,0]})";

void Click(FaceRuleEditor& e, POINT p) {
  e.Move(p, kFaceSpace);
  e.Press(p, kFaceSpace);
  e.Release(p, kFaceSpace);
}

}  // namespace

TEST(FaceRuleEditor, FourCompleteRulesReadBackUnchangedWithCanBeSaveByKind) {
  const Json::Value in = Parse(kFourRules);
  // CanBeSaveRect is written for kinds 0 and 5, but left out for kind 4 and without a session.
  struct Case {
    std::optional<int> kind;
    bool canBeSave;
  } cases[] = {{std::nullopt, false}, {0, true}, {4, false}, {5, true}};
  for (const Case& c : cases) {
    FaceRuleEditor e(false);
    e.LoadRegions(in, kClient);
    const Json::Value out = e.GetRegions(c.kind);
    EXPECT_EQ(out["RuleRect"], in["RuleRect"]);
    EXPECT_EQ(JsonWrite(out["Select"]), "[0,1,0,0]\n");
    // Four line rules of four segments each, written even though none was loaded.
    EXPECT_EQ(out["RuleLine"].size(), 16u);
    EXPECT_EQ(out.isMember("CanBeSaveRect"), c.canBeSave) << c.kind.value_or(-1);
    if (c.canBeSave) { EXPECT_EQ(out["CanBeSaveRect"].asInt(), 1); }
  }
}

TEST(FaceRuleEditor, ARefusedRuleSavedWhileShownIsClearedOnlyWithASessionOfAnotherKind) {
  for (std::optional<int> kind : {std::optional<int>(0), std::optional<int>()}) {
    FaceRuleEditor e(false);
    // The fourth corner makes the edges (10,10)-(100,100) and (100,10)-(10,100) cross at (55,55),
    // so the rule is refused.
    for (POINT p : {POINT{10, 10}, POINT{100, 100}, POINT{100, 10}, POINT{10, 100}}) Click(e, p);
    ASSERT_EQ(e.m_Area.m_bCanBeSave, 0);
    const Json::Value out = e.GetRegions(kind);
    if (kind) {
      EXPECT_EQ(JsonWrite(out["RuleRect"][0]), "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}\n");
      EXPECT_EQ(out["CanBeSaveRect"].asInt(), 0);
      EXPECT_FALSE(e.m_AreaRules[0].pt[0].bSet);
      EXPECT_FALSE(e.m_Area.m_bRedoFourth);
    } else {
      EXPECT_EQ(JsonWrite(out["RuleRect"][0]), "{\"x1\":10,\"x2\":100,\"y1\":10,\"y2\":100}\n");
      // Only three corners are held: the third fills x1 and y1, and the missing fourth reads as
      // zeros.
      EXPECT_EQ(JsonWrite(out["RuleRect"][1]), "{\"x1\":100,\"x2\":0,\"y1\":10,\"y2\":0}\n");
      EXPECT_FALSE(out.isMember("CanBeSaveRect"));
    }
  }
}

TEST(FaceRuleEditor, IndexesBeyondTheFourRulesAreRefused) {
  FaceRuleEditor e(false);
  e.LoadRegions(Parse(R"({"RuleNum":2})"), kClient);
  e.LoadRegions(Parse(R"({"RuleNum":7,"SingleString":"x","SingleRuleTypeBoth":3,
                          "MultiString":["a","b","c","d","e","f"],"MultiRuleTypeBoth":[1,1,1,1,9,9]})"),
                kClient);
  // 7 is refused, so the single name and type land on rule 2, and list entries past the fourth are
  // dropped.
  EXPECT_EQ(e.m_nRuleNum, 2);
  EXPECT_EQ(e.m_strNames[2], u"x");
  EXPECT_EQ(e.m_strNames[3], u"d");
  EXPECT_EQ(e.m_AreaRules[2].nType, 3);
  EXPECT_EQ(e.m_LineRules[2].nType, 3);
  EXPECT_EQ(e.m_AreaRules[3].nType, 1);
  e.LoadRegions(Parse(R"({"RuleNum":260})"), kClient);  // low 8 bits 4
  EXPECT_EQ(e.m_nRuleNum, 2);
}

TEST(FaceRuleEditor, LevelsWhoseBoxesDoNotFitAreRefused) {
  FaceRuleEditor human(true);
  human.LoadRegions(Parse(R"({"Level":0})"), kClient);
  EXPECT_EQ(human.m_rcRange1, (RECT{1, 1, 30, 86}));
  for (const char* bad : {R"({"Level":5})", R"({"Level":6})", R"({"Level":9})"}) {
    human.LoadRegions(Parse(bad), kClient);
    // Level 0 and its boxes must both survive, so that the level never disagrees with the boxes
    // drawn.
    EXPECT_EQ(human.m_nLevel, 0) << bad;
    EXPECT_EQ(human.m_rcRange2, (RECT{1, 1, 36, 103})) << bad;
  }
  FaceRuleEditor face(false);
  face.LoadRegions(Parse(R"({"Level":1})"), kClient);
  EXPECT_EQ(face.m_rcRange1, (RECT{1, 1, 38, 38}));
  face.LoadRegions(Parse(R"({"Level":100})"), kClient);
  EXPECT_EQ(face.m_nLevel, 1);
}

TEST(FaceRuleEditor, ALineDragsWhenSelectMarksRulesOfBothKinds) {
  FaceRuleEditor e(false);
  Json::Value in = Parse(kFourRules);
  in["Select"] = Parse("[1,0,0,0]");
  in["RuleKind"] = true;
  Json::Value lines(Json::arrayValue);
  for (int i = 0; i < 16; ++i) lines.append(Parse(R"({"x1":0,"y1":0,"x2":0,"y2":0})"));
  lines[0] = Parse(R"({"x1":100,"y1":300,"x2":600,"y2":300})");
  in["RuleLine"] = lines;
  e.LoadRegions(in, kClient);
  // One Select array marks rule 0 in both sets, so the drag must follow RuleKind rather than the
  // selection.
  ASSERT_TRUE(e.m_AreaRules[0].bSelect && e.m_LineRules[0].bSelect);
  // The line lies at y 300, so a pointer 5 below it still grabs it.
  EXPECT_EQ(e.Move({350, 305}, kFaceSpace), EditCursor::Hand);
  e.Press({350, 305}, kFaceSpace);
  e.Move({350, 325}, kFaceSpace);
  e.Release({350, 325}, kFaceSpace);
  // The line moves by the pointer's travel, not to the pointer: 300 + (325 - 305) = 320.
  EXPECT_EQ(e.m_LineRules[0].seg[0].A.y, 320);
  EXPECT_EQ(e.m_LineRules[0].seg[0].B.y, 320);
  EXPECT_EQ(e.m_AreaRules[0].pt[0].y, 10);
}
