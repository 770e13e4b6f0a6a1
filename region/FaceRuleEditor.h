// What the face and human detection editors share: four area rules and
// four line rules, "RuleKind" choosing which set is shown and edited, the
// detection-size boxes of the rule "Level", the page's JSON both ways, the
// drawing and the mouse editing. The two editors each hold one and
// differ only in the human one's "removeRects" and its level boxes.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>

#include "region/AreaMachine.h"
#include "region/LineMachine.h"
#include "region/RuleDrawing.h"

class FaceRuleEditor {
 public:
  explicit FaceRuleEditor(bool human);

  // Command 85, SubType 35. `client` is the editor's client size (the
  // human level boxes follow it).
  void LoadRegions(const Json::Value& data, SIZE client);
  // Command 85, SubType 34: the "Data" object. `deviceKind` is the kind of
  // the session of "DeviceID" as it is now, nullopt without one.
  Json::Value GetRegions(std::optional<int> deviceKind);
  void DrawRegions(const RuleCanvas& canvas);

  void Press(POINT client, const EditSpace& space);
  std::optional<EditCursor> Move(POINT client, const EditSpace& space);
  std::optional<EditCursor> Release(POINT client, const EditSpace& space);
  int DeviceID() const { return m_nDeviceID; }
  bool OwnCursor() const { return m_bRuleKind ? m_Line.m_bOwnCursor : m_Area.m_bOwnCursor; }

  // Members in the order of the editors' design; the editing state lives
  // in the two machines.
  AreaRule m_AreaRules[4];
  LineRule m_LineRules[4];
  AreaMachine m_Area{m_AreaRules, 4};
  LineMachine m_Line{m_LineRules, 4};
  std::uint8_t m_nRuleNum = 0;
  std::u16string m_strNames[4];
  int m_nLevel = 0;
  RECT m_rcRange1{}, m_rcRange2{};
  std::u16string m_strTip1 = u" error position !";
  std::u16string m_strTip2 = u" Couldn't save !";
  int m_bRuleKind = 0;
  int m_bDetRange = 1;
  int m_nDeviceID = 0;
  int m_bRemoveRects = 0;  // human editor only

 private:
  void LoadLevel(const Json::Value& data, SIZE client);
  void DrawAreaRule(const RuleCanvas& c, int r);

  const bool m_bHuman;
};
