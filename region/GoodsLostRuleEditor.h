// The areas of the goods-lost editor: four quadrilaterals with names, drawn
// corner by corner, refused with an error text when not convex.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>

#include "region/AreaMachine.h"
#include "region/RuleDrawing.h"

class GoodsLostRuleEditor {
 public:
  void LoadRegions(const Json::Value& data, SIZE client);
  Json::Value GetRegions(std::optional<int> deviceKind);
  void DrawRegions(const RuleCanvas& canvas);

  void Press(POINT client, const EditSpace& space) { m_Area.Press(client, space, m_nRuleNum); }
  std::optional<EditCursor> Move(POINT client, const EditSpace& space) { return m_Area.Move(client, space); }
  std::optional<EditCursor> Release(POINT client, const EditSpace& space) { return m_Area.Release(client, space); }
  bool OwnCursor() const { return m_Area.m_bOwnCursor != 0; }
  int DeviceID() const { return m_nDeviceID; }

  AreaRule m_AreaRules[4];
  AreaMachine m_Area{m_AreaRules, 4};
  std::uint8_t m_nRuleNum = 0;
  std::u16string m_strNames[4];
  std::u16string m_strTip1 = u" error position !";
  std::u16string m_strTip2 = u" Couldn't save !";
  int m_nDeviceID = 0;
};
