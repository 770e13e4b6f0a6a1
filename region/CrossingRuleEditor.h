// The rules of the line-crossing and people-counting editors: four lines,
// each with a crossing direction drawn as arrows toward the marks "A" and
// "B". Loading replaces the lines but keeps the editing under way.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <optional>

#include "region/LineMachine.h"
#include "region/RuleDrawing.h"

class CrossingRuleEditor {
 public:
  void LoadRegions(const Json::Value& data, SIZE client);
  Json::Value GetRegions(std::optional<int> deviceKind);
  void DrawRegions(const RuleCanvas& canvas);

  void Press(POINT client, const EditSpace& space) { m_Line.Press(client, space, m_nRuleNum); }
  std::optional<EditCursor> Move(POINT client, const EditSpace& space) { return m_Line.Move(client, space); }
  std::optional<EditCursor> Release(POINT client, const EditSpace& space) { return m_Line.Release(client, space); }
  bool OwnCursor() const { return m_Line.m_bOwnCursor != 0; }
  int DeviceID() const { return 0; }

  LineRule m_LineRules[4];
  LineMachine m_Line{m_LineRules, 4};
  std::uint8_t m_nRuleNum = 0;
};
