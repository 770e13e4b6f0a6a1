// The on-screen-display layout editor (request and page type 3): the
// device's display items drawn over live video where the page's positions put
// them, with the date and time of the picture being shown; the user drags
// them, and the page reads back the positions, and only them.
#pragma once
#include <string>

#include "region/OsdItems.h"
#include "region/ParamVideo.h"

class CLiveParamVideo : public CParamVideo {
 public:
  static constexpr int kPageType = 3;

  explicit CLiveParamVideo(int deviceId = 0);

  // True when the dragged item's box overlapped another's and was pushed off.
  bool CheckOverlap();

  // Kept, not used by the editor.
  const int m_nDeviceId;
  COsdItems m_items;
  // The date and time text of the last picture drawn (for tests).
  std::u16string m_lastDateTime;

 protected:
  void LoadRegions(const Json::Value& data) override;
  CString GetRegionsJson() override;
  void DrawRegions(HDC dc, int width, int height, int a, int b) override;
  void OnMouseMove(UINT flags, POINT point) override;
  void OnLButtonDown(UINT flags, POINT point) override;
  void OnLButtonUp(UINT flags, POINT point) override;

 private:
  OsdSpace Space() const;
  // The text of the date item for the shown pane's picture.
  std::u16string DateTimeText();
  void DrawItem(int item, int surfaceWidth, int surfaceHeight, RECT surfaceBox, HDC dc, const OsdSpace& space,
                const std::u16string& dateTime);
};
