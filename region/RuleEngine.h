// The rule classes (face and human, line crossing and people counting,
// intrusion, goods lost, perimeter zone) as region editor engines: they keep
// their rules in reference space, and this ties them to the editor's client
// area, reference picture and session.
//
// A rule class offers LoadRegions(data, client size), GetRegions(device kind
// of the session of its DeviceID, if any) -> the answer's "Data",
// DrawRegions(canvas), Press/Move/Release(client point, spaces),
// OwnCursor() and DeviceID() (0 for classes that ask no session).
#pragma once
#include <json/json.h>

#include <optional>
#include <utility>

#include "region/EditSpace.h"
#include "region/MotionDraw.h"
#include "region/ParamVideo.h"
#include "region/RuleCursor.h"
#include "region/RuleDrawing.h"

// The device kind of the session of `deviceId` as it is now; nullopt when
// there is none. Looked up at each save: a session may have logged out
// since the rules were loaded.
std::optional<int> SessionDeviceKind(int deviceId);

template <typename Rules>
class RuleEngine : public Rules {
 public:
  template <typename... Args>
  explicit RuleEngine(Args&&... args) : Rules(std::forward<Args>(args)...) {}

  void Load(const Json::Value& data, CParamVideo& editor) { this->LoadRegions(data, editor.ClientSize()); }
  Json::Value Regions(CParamVideo&) {
    const int id = this->DeviceID();
    return this->GetRegions(id ? SessionDeviceKind(id) : std::nullopt);
  }
  void Draw(HDC dc, int width, int height, CParamVideo& editor) {
    this->DrawRegions(RuleCanvas{dc, editor.ClientSize(), width, height, editor.m_nRefWidth, editor.m_nRefHeight});
  }
  void Press(CParamVideo& editor, POINT p, UINT) {
    ConfineCursor(editor);
    Rules::Press(p, Space(editor));
  }
  void Move(CParamVideo& editor, POINT p, UINT) { ShowEditCursor(Rules::Move(p, Space(editor))); }
  void Release(CParamVideo& editor, POINT p) {
    FreeCursor();
    ShowEditCursor(Rules::Release(p, Space(editor)));
  }

 private:
  static EditSpace Space(const CParamVideo& editor) {
    const SIZE client = editor.ClientSize();
    return EditSpace{editor.m_nRefWidth, editor.m_nRefHeight, static_cast<int>(client.cx), static_cast<int>(client.cy)};
  }
};
