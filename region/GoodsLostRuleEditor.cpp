/*
 * Moves four named quadrilaterals between the page's JSON, the editing state and the picture.
 * Loading reads the current rule number first, because the single-rule keys are stored at that
 * index, and ends by resetting the editing state. Drawing also affects the shared state, since an
 * area that shows an error text clears m_bCanBeSave.
 */
#include "region/GoodsLostRuleEditor.h"

#include "common/JsonRead.h"
#include "common/TextConv.h"
#include "region/RuleJson.h"

void GoodsLostRuleEditor::LoadRegions(const Json::Value& data, SIZE) {
  ReadRuleNum(data, m_nRuleNum);
  if (JsonHas(data, "RuleRect"))
    LoadCornerPairs(JsonMember(data, "RuleRect"), JsonMember(data, "Select"), m_AreaRules, 4);
  LoadAreaTypesAndNames(data, m_AreaRules, m_strNames);
  // Comes after the per-area lists, so a single type given for the current rule replaces the
  // listed one.
  if (const auto t = RuleUInt(data, "SingleRuleTypeBoth"))
    m_AreaRules[m_nRuleNum].nType = static_cast<std::uint8_t>(*t);
  ReadRuleText(data, "SingleString", m_strNames[m_nRuleNum]);
  ReadRuleText(data, "TIP1", m_strTip1);
  ReadRuleText(data, "TIP2", m_strTip2);
  if (const auto v = RuleUInt(data, "DeviceID")) m_nDeviceID = static_cast<int>(*v);
  m_Area.ResetEditing();
}

Json::Value GoodsLostRuleEditor::GetRegions(std::optional<int> deviceKind) {
  Json::Value data(Json::objectValue);
  SaveAreaRulesInto(data, m_AreaRules, m_Area, deviceKind);
  return data;
}

void GoodsLostRuleEditor::DrawRegions(const RuleCanvas& c) {
  if (!c.dc || c.client.cx <= 0 || c.client.cy <= 0) return;
  for (int r = 0; r < 4; ++r) {
    AreaRule& rule = m_AreaRules[r];
    DrawAreaOutline(c, rule, 4);
    // While a refusal is shown every area draws the text at its own place
    // (an area never refused has an empty place, so nothing shows there).
    if (m_Area.m_bQuadError || rule.bError) {
      DrawRuleErrorText(c, rule.rcError, m_strTip1, m_strTip2);
      m_Area.m_bCanBeSave = 0;
    }
    // Only a finished area gets its check mark, drawn with the name of the same index.
    if (rule.bComplete) DrawAreaCheck(c, rule, 4, r, &m_strNames[r]);
  }
}
