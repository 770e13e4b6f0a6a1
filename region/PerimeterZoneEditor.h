// The zones of the perimeter-zone editor: four quadrilaterals, each with a
// rule type drawn as arrows and the letters "A" and "B" at every edge, drawn
// corner by corner and refused with an error text when not strictly convex.
// The editing is the area machine's; the hover arms the zone under the
// pointer, and a drag's release tests the zone that was dragged.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>

#include "region/AreaMachine.h"
#include "region/RuleDrawing.h"

class PerimeterZoneEditor {
 public:
  static constexpr int kZones = 4;

  void LoadRegions(const Json::Value& data, SIZE client);
  // Complete zones as they are; while a refusal is on screen with a session
  // of another kind than 4 the unfinished ones too, else those are cleared.
  Json::Value GetRegions(std::optional<int> deviceKind);
  void DrawRegions(const RuleCanvas& canvas);

  void Press(POINT client, const EditSpace& space) { m_Area.Press(client, space, m_nRuleNum); }
  std::optional<EditCursor> Move(POINT client, const EditSpace& space) { return m_Area.Move(client, space); }
  std::optional<EditCursor> Release(POINT client, const EditSpace& space) { return m_Area.Release(client, space); }
  bool OwnCursor() const { return m_Area.m_bOwnCursor != 0; }
  int DeviceID() const { return m_nDeviceID; }

  AreaRule m_AreaRules[kZones];
  // A refused drag leaves the missing-corner text as it was.
  AreaMachine m_Area{m_AreaRules, kZones, AreaMachineOptions{.moveRejectSetsQuadError = false}};
  std::uint8_t m_nRuleNum = 0;
  std::u16string m_strTip1 = u" error position !";
  std::u16string m_strTip2 = u" Couldn't save !";
  int m_nDeviceID = 0;
};
