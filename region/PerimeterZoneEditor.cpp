/*
 * Carries the four zones between JSON and the area machine, and hands them to the zone drawing one
 * by one. Loading changes what the given keys supply and then resets the machine's editing state.
 * Saving is more than a read: it can clear unfinished zones in the editor, and the machine's two
 * error flags with them.
 */
#include "region/PerimeterZoneEditor.h"

#include "common/JsonRead.h"
#include "region/RuleJson.h"
#include "region/ZoneDrawing.h"

void PerimeterZoneEditor::LoadRegions(const Json::Value& data, SIZE) {
  ReadRuleNum(data, m_nRuleNum);
  if (JsonHas(data, "RuleLine"))
    LoadCornerPairs(JsonMember(data, "RuleLine"), JsonMember(data, "Select"), m_AreaRules, kZones);
  ForEachUpTo(JsonMember(data, "MultiRuleType"), kZones, [&](unsigned i, const Json::Value& v) {
    if (const auto t = JsonAsUInt32(v)) m_AreaRules[i].nType = static_cast<std::uint8_t>(*t);
  });
  // Comes after the list, so the single type wins for the current zone: with "RuleNum" 2 and
  // "SingleRuleType" 1, zone 2 ends with type 1.
  if (const auto t = RuleUInt(data, "SingleRuleType"); t && m_nRuleNum < kZones)
    m_AreaRules[m_nRuleNum].nType = static_cast<std::uint8_t>(*t);
  ReadRuleText(data, "TIP1", m_strTip1);
  ReadRuleText(data, "TIP2", m_strTip2);
  if (const auto v = RuleUInt(data, "DeviceID")) m_nDeviceID = static_cast<int>(*v);
  m_Area.ResetEditing();
}

Json::Value PerimeterZoneEditor::GetRegions(std::optional<int> deviceKind) {
  const bool otherKind = SessionOfOtherKind(deviceKind);
  // The face editor's rule reversed: a refusal on screen keeps the zones.
  const bool keepUnfinished = otherKind && !m_Area.m_bCanBeSave;
  Json::Value data(Json::objectValue);
  Json::Value pairs(Json::arrayValue), select(Json::arrayValue);
  // The third argument asks for clearing. With kind 0 and m_bCanBeSave 0 it is false and the
  // corners stay; with kind 4 it is true.
  if (SaveAreaRules(m_AreaRules, kZones, !keepUnfinished, pairs, select)) {
    m_Area.m_bQuadError = 0;
    m_Area.m_bRedoFourth = 0;
  }
  data["RuleLine"] = pairs;
  data["Select"] = select;
  if (otherKind) data["CanBeSaveRect"] = m_Area.m_bCanBeSave;
  return data;
}

void PerimeterZoneEditor::DrawRegions(const RuleCanvas& c) {
  if (!c.dc || c.client.cx <= 0 || c.client.cy <= 0) return;
  for (int r = 0; r < kZones; ++r) DrawZoneRule(c, *this, r, m_AreaRules[r]);
}
