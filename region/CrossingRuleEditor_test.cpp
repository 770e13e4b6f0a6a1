/*
 * Loads rules into an editor while a line is being placed and reads them back, checking that the
 * load leaves the placing alone.
 */
#include "region/CrossingRuleEditor.h"

#include <gtest/gtest.h>

#include "common/Json.h"

TEST(CrossingRuleEditor, LoadTakesSelectFromTheLastElementAndKeepsTheEditing) {
  CrossingRuleEditor e;
  const EditSpace space;
  e.Press({50, 50}, space);  // a line under way
  ASSERT_TRUE(e.m_Line.m_bPlacing);
  Json::Value in;
  // The fifth type, 7, has no rule to go to, as loading stops after four.
  ASSERT_TRUE(JsonParse(R"({"RuleNum":1,"MultiRuleType":[2,1,0,0,7],"RuleLine":[
      {"x1":100,"y1":300,"x2":600,"y2":300,"Select":0},{},{},{"Select":1}]})",
                        in));
  e.LoadRegions(in, SIZE{704, 576});
  EXPECT_TRUE(e.m_LineRules[0].bComplete);
  EXPECT_TRUE(e.m_LineRules[0].bSelect);
  EXPECT_EQ(e.m_LineRules[0].nType, 2);
  EXPECT_EQ(e.m_nRuleNum, 1);
  EXPECT_TRUE(e.m_Line.m_bPlacing);
  const Json::Value out = e.GetRegions(std::nullopt);
  // Four rules of four segments give 16 elements, so index 4 is the first segment of rule 1.
  ASSERT_EQ(out["RuleLine"].size(), 16u);
  EXPECT_EQ(JsonWrite(out["RuleLine"][0]), "{\"Select\":1,\"x1\":100,\"x2\":600,\"y1\":300,\"y2\":300}\n");
  EXPECT_EQ(out["RuleLine"][4]["Select"].asInt(), 0);
}
