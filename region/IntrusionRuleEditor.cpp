/*
 * Loads, saves and draws one polygon of up to four corners, while AreaMachine handles the pointer.
 * The corner count is -1 until a load is accepted, and the machine must be told of each new count.
 * Saving can change the editor: an unfinished or refused polygon is cleared as well as written as
 * zeros.
 */
#include "region/IntrusionRuleEditor.h"

#include "common/JsonRead.h"
#include "region/RuleJson.h"

// No corners until a load gives a count; Corners() likewise turns the initial -1 into 0.
IntrusionRuleEditor::IntrusionRuleEditor() { m_Area.SetCorners(0); }

void IntrusionRuleEditor::LoadRegions(const Json::Value& data, SIZE) {
  const auto total = RuleUInt(data, "totalPoints");
  // The record holds four corners: a larger count is ignored like an
  // absent one.
  if (JsonHas(data, "points") && total && *total <= 4) {
    m_AreaRule = AreaRule{};
    m_AreaRule.bComplete = 1;
    m_nTotalPoints = static_cast<int>(*total);
    m_Area.SetCorners(m_nTotalPoints);
    const Json::Value& points = JsonMember(data, "points");
    for (int i = 0; i < m_nTotalPoints; ++i) {
      RegionPoint& p = m_AreaRule.pt[i];
      const Json::Value& e = JsonElement(points, i);
      p.x = RuleCoord(e, "x");
      p.y = RuleCoord(e, "y");
      p.bSet = 1;
      // A corner equal to the one before it empties the whole polygon, but the count stays, so a
      // later save still writes that many zero points.
      if (i > 0 && p.x == m_AreaRule.pt[i - 1].x && p.y == m_AreaRule.pt[i - 1].y) {
        m_AreaRule.bComplete = 0;
        for (int j = 0; j < m_nTotalPoints; ++j) m_AreaRule.pt[j] = RegionPoint{};
        break;
      }
    }
    m_AreaRule.bSelect = JsonFlag(JsonMember(data, "Select")) ? 1 : 0;
    ReadRuleText(data, "TIP1", m_strTip1);
    ReadRuleText(data, "TIP2", m_strTip2);
  }
  // Copied after SetCorners and put back after ResetEditing, so the reset does not change these
  // two.
  const std::uint8_t pointIndex = m_Area.m_nPointIndex, placed = m_Area.m_nPlaced;
  m_Area.ResetEditing();
  m_Area.m_nPointIndex = pointIndex;
  m_Area.m_nPlaced = placed;
}

Json::Value IntrusionRuleEditor::GetRegions(std::optional<int>) {
  Json::Value data(Json::objectValue);
  const bool keep = m_AreaRule.bComplete && !m_AreaRule.bError;
  // With a count of -1 or 0 the loop does not run and the answer has no "points" key.
  for (int i = 0; i < m_nTotalPoints; ++i) {
    RegionPoint& p = m_AreaRule.pt[i];
    if (!keep) p = RegionPoint{};
    Json::Value point(Json::objectValue);
    point["x"] = p.x;
    point["y"] = p.y;
    data["points"].append(point);
  }
  data["Select"] = keep && m_AreaRule.bSelect ? 1 : 0;
  if (!keep) {
    m_AreaRule.bSelect = m_AreaRule.bComplete = m_AreaRule.bError = 0;
    m_Area.m_bRedoFourth = 0;
    m_Area.m_bQuadError = 0;
  }
  return data;
}

void IntrusionRuleEditor::DrawRegions(const RuleCanvas& c) {
  if (!c.dc || c.client.cx <= 0 || c.client.cy <= 0) return;
  const int n = Corners();
  DrawAreaOutline(c, m_AreaRule, n);
  if (m_Area.ShowsError(m_AreaRule)) DrawRuleErrorText(c, m_AreaRule.rcError, m_strTip1, m_strTip2);
  // A load with a count of 0 is complete too, so n is checked before a mark is placed on corners.
  if (m_AreaRule.bComplete && n > 0) DrawAreaCheck(c, m_AreaRule, n, 0, nullptr);
}
