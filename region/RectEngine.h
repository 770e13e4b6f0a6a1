// The one-rectangle editors: the region of interest (page type 8), the
// meter-reading rectangle (18) and an analytics rule's rectangle (19),
// which differ only in their JSON keys (region/OneRectRegion.h).
#pragma once
#include <json/json.h>

#include "region/OneRectRegion.h"
#include "region/ParamVideo.h"

class RectEngine {
 public:
  explicit RectEngine(const RectKeys& keys) : m_Region(keys) {}

  OneRectRegion m_Region;

  void Load(const Json::Value& data, CParamVideo&) { m_Region.Load(data); }
  Json::Value Regions(CParamVideo&) const { return m_Region.Regions(); }
  void Draw(HDC dc, int width, int height, CParamVideo& editor);
  void Press(CParamVideo& editor, POINT p, UINT keys);
  void Move(CParamVideo& editor, POINT p, UINT keys);
  void Release(CParamVideo& editor, POINT p);
  bool OwnCursor() const { return m_Region.m_bOwnCursor; }
};
