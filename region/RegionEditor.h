// The region editor: the editor base (window, panes) around an engine
// that keeps the regions and their editing. Every editor is this class with
// its engine and page type, built by the table in region/EditorFactory.cpp.
//
// An engine offers, each called on the window's thread with the editor
// window at hand:
//   void Load(const Json::Value& data, CParamVideo& editor);       85/35
//   Json::Value Regions(CParamVideo& editor);                      85/34's "Data"
//   void Draw(HDC dc, int width, int height, CParamVideo& editor); what goes over the video
//   void Press(CParamVideo& editor, POINT p, UINT keys);           mouse, client space
//   void Move(CParamVideo& editor, POINT p, UINT keys);
//   void Release(CParamVideo& editor, POINT p);
// and OwnCursor() when it keeps a cursor it chose through the cursor message,
// PlayedTimeText(editor) when its drawing shows the picture's time. Draw's
// result is recorded as each playing pane's overlay, which the player
// replays over every picture: no engine code runs on a player's thread, and
// an engine needs no lock.
#pragma once
#include <json/json.h>

#include <utility>

#include "region/ParamVideo.h"
#include "region/RegionRead.h"

template <typename Engine>
class CRegionEditor : public CParamVideo {
 public:
  template <typename... Args>
  explicit CRegionEditor(int pageType, Args&&... args) : m_Engine(std::forward<Args>(args)...) {
    m_nPageType = pageType;
  }
  Engine& Rules() { return m_Engine; }

 protected:
  void LoadRegions(const Json::Value& data) override { m_Engine.Load(data, *this); }
  CString GetRegionsJson() override { return RegionsAnswer(m_Engine.Regions(*this)); }
  void DrawRegions(HDC dc, int width, int height, int, int) override { m_Engine.Draw(dc, width, height, *this); }
  std::u16string PlayedTimeText() override {
    if constexpr (requires(const Engine& e) { e.PlayedTimeText(*this); }) return m_Engine.PlayedTimeText(*this);
    return {};
  }
  void OnLButtonDown(UINT keys, POINT point) override { m_Engine.Press(*this, point, keys); }
  void OnMouseMove(UINT keys, POINT point) override { m_Engine.Move(*this, point, keys); }
  void OnLButtonUp(UINT, POINT point) override { m_Engine.Release(*this, point); }
  BOOL OnSetCursor(HWND, UINT, UINT) override {
    if constexpr (requires(const Engine& e) { e.OwnCursor(); }) return m_Engine.OwnCursor() ? TRUE : FALSE;
    return FALSE;
  }

 private:
  Engine m_Engine;
};
