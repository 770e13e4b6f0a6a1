/*
 * Loads area and line rules from the page's JSON, draws them and writes them back. Loading and
 * saving handle both sets, while m_bRuleKind picks the one set that is drawn and the machine that
 * gets the mouse. Both machines work on the same rule arrays that loading fills, so a load ends by
 * resetting their editing state.
 */
#include "region/FaceRuleEditor.h"

#include "common/JsonRead.h"
#include "common/TextConv.h"
#include "region/LevelBoxes.h"
#include "region/RuleJson.h"

namespace {

// Keeps only the low 8 bits, so 260 is stored as 4; without a value the old type stays.
void ReadType(const Json::Value& data, const char* key, std::uint8_t& out) {
  if (const auto v = RuleUInt(data, key)) out = static_cast<std::uint8_t>(*v);
}

}  // namespace

FaceRuleEditor::FaceRuleEditor(bool human) : m_bHuman(human) {}

void FaceRuleEditor::LoadRegions(const Json::Value& data, SIZE client) {
  // Comes first because the single type and name below are stored at m_nRuleNum; a refused number
  // leaves the earlier rule current.
  ReadRuleNum(data, m_nRuleNum);
  if (const auto v = RuleUInt(data, "detRange")) m_bDetRange = static_cast<int>(*v);
  if (m_bHuman)
    if (const auto v = RuleUInt(data, "removeRects")) m_bRemoveRects = static_cast<int>(*v);
  const Json::Value& select = JsonMember(data, "Select");
  if (JsonHas(data, "RuleRect")) LoadCornerPairs(JsonMember(data, "RuleRect"), select, m_AreaRules, 4);
  if (JsonHas(data, "RuleLine")) LoadLineSegments(JsonMember(data, "RuleLine"), &select, m_LineRules, 4);
  LoadAreaTypesAndNames(data, m_AreaRules, m_strNames);
  // Runs after the per-rule lists so that the single values win for the current rule: with RuleNum
  // 2, a listed "c" ends up as SingleString's "x".
  if (JsonHas(data, "SingleRuleTypeBoth")) {
    ReadType(data, "SingleRuleTypeBoth", m_AreaRules[m_nRuleNum].nType);
    ReadType(data, "SingleRuleTypeBoth", m_LineRules[m_nRuleNum].nType);
  }
  ReadRuleText(data, "SingleString", m_strNames[m_nRuleNum]);
  LoadLevel(data, client);
  ReadRuleText(data, "TIP1", m_strTip1);
  ReadRuleText(data, "TIP2", m_strTip2);
  if (JsonHas(data, "RuleKind")) m_bRuleKind = JsonFlag(JsonMember(data, "RuleKind")) ? 1 : 0;
  if (const auto v = RuleUInt(data, "DeviceID")) m_nDeviceID = static_cast<int>(*v);
  m_Area.ResetEditing();
  m_Line.ResetEditing();
}

void FaceRuleEditor::LoadLevel(const Json::Value& data, SIZE client) {
  const auto v = RuleUInt(data, "Level");
  if (!v) return;
  const int level = static_cast<int>(*v);
  RECT r1{}, r2{};
  // A level whose boxes are not positive and 16-bit is refused: the old
  // level and its boxes stay.
  const bool ok =
      m_bHuman ? CalcLevelBoxesHuman(level, client.cx, client.cy, r1, r2) : CalcLevelBoxesFace(level, r1, r2);
  if (!ok) return;
  m_nLevel = level;
  m_rcRange1 = r1;
  m_rcRange2 = r2;
}

// Not a pure read: for some device kinds a refused area rule is cleared in the editor as well as
// in the output.
Json::Value FaceRuleEditor::GetRegions(std::optional<int> deviceKind) {
  Json::Value data(Json::objectValue);
  SaveAreaRulesInto(data, m_AreaRules, m_Area, deviceKind);
  Json::Value lines(Json::arrayValue);
  AppendLineSegments(lines, m_LineRules, 4);
  data["RuleLine"] = lines;
  return data;
}

void FaceRuleEditor::DrawRegions(const RuleCanvas& c) {
  if (!c.dc || c.client.cx <= 0 || c.client.cy <= 0) return;
  for (int r = 0; r < 4; ++r) {
    if (m_bRuleKind) DrawLineRule(c, m_LineRules[r], r, false);
    else DrawAreaRule(c, r);
  }
}

void FaceRuleEditor::DrawAreaRule(const RuleCanvas& c, int r) {
  // With detRange 0 the area rules themselves disappear too, not just the size boxes.
  if (!m_bDetRange) return;
  if (!(m_bHuman && m_bRemoveRects)) {
    DrawRangeBox(c.dc, m_rcRange1);
    if (m_bHuman) DrawRangeBox(c.dc, m_rcRange2);
  }
  AreaRule& rule = m_AreaRules[r];
  DrawAreaOutline(c, rule, 4);
  // Drawing changes state here: a rule showing its error also clears m_bCanBeSave.
  if (m_Area.ShowsError(rule)) {
    DrawRuleErrorText(c, rule.rcError, m_strTip1, m_strTip2);
    m_Area.m_bCanBeSave = 0;
  }
  if (rule.bComplete) DrawAreaCheck(c, rule, 4, r, &m_strNames[r]);
}

void FaceRuleEditor::Press(POINT client, const EditSpace& space) {
  if (m_bRuleKind) m_Line.Press(client, space, m_nRuleNum);
  else m_Area.Press(client, space, m_nRuleNum);
}

std::optional<EditCursor> FaceRuleEditor::Move(POINT client, const EditSpace& space) {
  return m_bRuleKind ? m_Line.Move(client, space) : m_Area.Move(client, space);
}

std::optional<EditCursor> FaceRuleEditor::Release(POINT client, const EditSpace& space) {
  return m_bRuleKind ? m_Line.Release(client, space) : m_Area.Release(client, space);
}
