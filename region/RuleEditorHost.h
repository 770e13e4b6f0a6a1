// An editor window around a rule engine: the engine keeps the rules and
// their editing, this class ties it to the editor base (the three region
// operations, the mouse hooks, the spaces, the pointer) and answers the
// page. The face, human, line-crossing, people-counting, goods-lost and
// intrusion editors are this class with their engines and page types.
//
// An engine offers LoadRegions(data, client size), GetRegions(device kind
// of the session of its DeviceID, if any) -> the answer's "Data",
// DrawRegions(canvas), Press/Move/Release(client point, spaces),
// OwnCursor() and DeviceID() (0 for engines that ask no session).
#pragma once
#include <json/json.h>

#include <optional>

#include "common/Json.h"
#include "platform/Cursor.h"
#include "region/EditSpace.h"
#include "region/ParamVideo.h"
#include "region/RuleCursor.h"
#include "region/RuleDrawing.h"

// The device kind of the session of `deviceId` as it is now; nullopt when
// there is none. Looked up at each save: a session may have logged out
// since the rules were loaded.
std::optional<int> SessionDeviceKind(int deviceId);
// {"Code":0,"Data":data}
CString RegionAnswer(const Json::Value& data);

template <typename Engine>
class CRuleParamVideo : public CParamVideo {
 public:
  template <typename... Args>
  explicit CRuleParamVideo(int pageType, Args&&... args) : m_Rules(std::forward<Args>(args)...) {
    m_nPageType = pageType;
  }
  Engine& Rules() { return m_Rules; }

 protected:
  void LoadRegions(const Json::Value& data) override { m_Rules.LoadRegions(data, ClientSize()); }
  CString GetRegionsJson() override {
    const int id = m_Rules.DeviceID();
    return RegionAnswer(m_Rules.GetRegions(id ? SessionDeviceKind(id) : std::nullopt));
  }
  void DrawRegions(HDC dc, int width, int height, int, int) override {
    RuleCanvas canvas{dc, ClientSize(), width, height, m_nRefWidth, m_nRefHeight};
    m_Rules.DrawRegions(canvas);
  }
  void OnLButtonDown(UINT, POINT point) override {
    RECT window{};
    GetWindowRect(&window);
    ClipCursor(&window);
    m_Rules.Press(point, Space());
  }
  void OnMouseMove(UINT, POINT point) override { ShowEditCursor(m_Rules.Move(point, Space())); }
  void OnLButtonUp(UINT, POINT point) override {
    ClipCursor(nullptr);
    ShowEditCursor(m_Rules.Release(point, Space()));
  }
  BOOL OnSetCursor(HWND, UINT, UINT) override { return m_Rules.OwnCursor() ? TRUE : FALSE; }

 private:
  EditSpace Space() const {
    const SIZE client = ClientSize();
    return EditSpace{m_nRefWidth, m_nRefHeight, static_cast<int>(client.cx), static_cast<int>(client.cy)};
  }

  Engine m_Rules;
};
