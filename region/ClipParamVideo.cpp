/*
 * Puts the clip window behind the CParamVideo overrides: loading fills m_Clip and the reference
 * size, drawing scales the window to the surface, and mouse messages reach m_Clip with the current
 * client size. The window's own rules stay in ClipRegion.
 */
#include "region/ClipParamVideo.h"

#include "region/EditorFactory.h"
#include "region/MotionDraw.h"
#include "region/RegionDraw.h"
#include "region/RegionRead.h"

namespace {

// Ties page type 15 to a function that builds a new editor and hands its ownership to the caller;
// the int argument is not used.
const EditorRegistration kClipParamVideoRow{
    15, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CClipParamVideo>(); }};

int Scale(long long v, int surface, int ref) {
  return static_cast<int>(static_cast<std::uint32_t>(surface) * static_cast<std::uint32_t>(v) /
                          static_cast<std::uint32_t>(ref));
}

}  // namespace

// Must stay the same number as in the registration row above.
CClipParamVideo::CClipParamVideo() { m_nPageType = 15; }

void CClipParamVideo::LoadRegions(const Json::Value& data) {
  m_Clip.Load(data);
  // Copied after m_Clip.Load, which may have kept its earlier size if the data held no usable one.
  m_nRefWidth = m_Clip.m_nRefWidth;
  m_nRefHeight = m_Clip.m_nRefHeight;
}

CString CClipParamVideo::GetRegionsJson() { return RegionsAnswer(m_Clip.Regions()); }

void CClipParamVideo::DrawRegions(HDC dc, int width, int height, int, int) {
  const ClipRegion& c = m_Clip;
  const int left = Scale(c.m_rcClip.left, width, c.m_nRefWidth), top = Scale(c.m_rcClip.top, height, c.m_nRefHeight);
  BlendRect(
      dc,
      RECT{left, top, left + Scale(c.m_nClipW, width, c.m_nRefWidth), top + Scale(c.m_nClipH, height, c.m_nRefHeight)},
      kRegionRed, 100);
}

void CClipParamVideo::OnMouseMove(UINT flags, POINT point) { m_Clip.Move(ClientSize(), point, flags); }

void CClipParamVideo::OnLButtonDown(UINT, POINT point) {
  // Confined on a press anywhere, even outside the window where no drag starts; OnLButtonUp frees
  // the cursor in both cases.
  ConfineCursor(*this);
  m_Clip.Press(ClientSize(), point);
}

void CClipParamVideo::OnLButtonUp(UINT, POINT) {
  FreeCursor();
  m_Clip.Release();
}
