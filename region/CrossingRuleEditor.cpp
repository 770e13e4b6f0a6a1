/*
 * Carries four line rules between the page's JSON and the canvas. Loading, saving and drawing
 * share m_LineRules with the mouse handling in m_Line, so a load changes the lines that the next
 * drag works on.
 */
#include "region/CrossingRuleEditor.h"

#include "common/JsonRead.h"
#include "region/RuleJson.h"

void CrossingRuleEditor::LoadRegions(const Json::Value& data, SIZE) {
  ReadRuleNum(data, m_nRuleNum);
  if (JsonHas(data, "RuleLine")) LoadLineSegments(JsonMember(data, "RuleLine"), nullptr, m_LineRules, 4);
  ForEachUpTo(JsonMember(data, "MultiRuleType"), 4, [&](unsigned i, const Json::Value& v) {
    if (const auto t = JsonAsUInt32(v)) m_LineRules[i].nType = static_cast<std::uint8_t>(*t);
  });
  // Comes after the rule number and the array, so it overrides the array's entry for the current
  // rule: with RuleNum 1 it sets m_LineRules[1].
  if (const auto t = RuleUInt(data, "SingleRuleType")) m_LineRules[m_nRuleNum].nType = static_cast<std::uint8_t>(*t);
}

Json::Value CrossingRuleEditor::GetRegions(std::optional<int>) {
  Json::Value data(Json::objectValue);
  Json::Value lines(Json::arrayValue);
  AppendLineSegments(lines, m_LineRules, 4);
  data["RuleLine"] = lines;
  return data;
}

void CrossingRuleEditor::DrawRegions(const RuleCanvas& c) {
  if (!c.dc || c.client.cx <= 0 || c.client.cy <= 0) return;
  for (int r = 0; r < 4; ++r) DrawLineRule(c, m_LineRules[r], r, true);
}
