// The polygon of the intrusion editor: one area of "totalPoints" corners
// (up to four) exchanged as "points". A finished outline that is not a
// simple convex shape is refused on the picture, and a save then gives the
// polygon back as zeros.
#pragma once
#include <json/json.h>

#include <optional>
#include <string>

#include "region/AreaMachine.h"
#include "region/RuleDrawing.h"

class IntrusionRuleEditor {
 public:
  IntrusionRuleEditor();

  void LoadRegions(const Json::Value& data, SIZE client);
  Json::Value GetRegions(std::optional<int> deviceKind);
  void DrawRegions(const RuleCanvas& canvas);

  void Press(POINT client, const EditSpace& space) { m_Area.Press(client, space, 0); }
  std::optional<EditCursor> Move(POINT client, const EditSpace& space) { return m_Area.Move(client, space); }
  std::optional<EditCursor> Release(POINT client, const EditSpace& space) { return m_Area.Release(client, space); }
  bool OwnCursor() const { return m_Area.m_bOwnCursor != 0; }
  int DeviceID() const { return 0; }

  AreaRule m_AreaRule;
  AreaMachine m_Area{&m_AreaRule, 1, AreaMachineOptions{false, true}};
  int m_nTotalPoints = -1;
  std::u16string m_strTip1 = u" error position !";
  std::u16string m_strTip2 = u" Couldn't save !";

 private:
  int Corners() const { return m_nTotalPoints < 0 ? 0 : m_nTotalPoints; }
};
