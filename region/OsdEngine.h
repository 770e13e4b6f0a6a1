// The on-screen-display layout editor (request and page type 3): the
// device's display items drawn over live video where the page's positions put
// them, with the date and time of the picture being shown; the user drags
// them, and the page reads back the positions, and only them.
#pragma once
#include <json/json.h>

#include <string>

#include "region/OsdItems.h"
#include "region/ParamVideo.h"

class OsdEngine {
 public:
  explicit OsdEngine(int deviceId = 0) : m_nDeviceId(deviceId) {}

  // Kept, not used by the editor.
  const int m_nDeviceId;
  COsdItems m_items;

  void Load(const Json::Value& data, CParamVideo&) { m_items.Load(data); }
  Json::Value Regions(CParamVideo&) const { return m_items.Positions(); }
  // The layout when pending, then each item drawn, measured, its box sized
  // to the text and its position written back.
  void Draw(HDC dc, int width, int height, CParamVideo& editor);
  void Press(CParamVideo& editor, POINT p, UINT keys);
  void Move(CParamVideo& editor, POINT p, UINT keys);
  void Release(CParamVideo& editor, POINT p);
  // The date item's text when the item shows, else empty.
  std::u16string PlayedTimeText(const CParamVideo& editor) const {
    return m_items.settings.showTime ? DateTimeText(editor) : std::u16string();
  }

 private:
  // The text of the date item for the shown pane's picture.
  std::u16string DateTimeText(const CParamVideo& editor) const;
  void DrawItem(int item, RECT surfaceBox, HDC dc, const OsdSpace& space, const std::u16string& dateTime);
};

// The client area and reference picture the items are laid out in.
OsdSpace OsdSpaceOf(const CParamVideo& editor);
