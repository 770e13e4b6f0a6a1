/*
 * Joins the editor window's virtual calls to m_Regions and the shared motion drawing and mouse
 * functions, keeping no state of its own beyond the regions.
 */
#include "region/MotionParamVideo.h"

#include "common/Json.h"
#include "common/TextConv.h"
#include "platform/WindowTree.h"
#include "region/EditorFactory.h"
#include "region/MotionDraw.h"
#include "region/RegionRead.h"

namespace {

// Static initialisation registers the page type; the device id is ignored because the editor
// doesn't need it.
const EditorRegistration kMotionParamVideoRow{
    6, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CMotionParamVideo>(); }};

}  // namespace

CMotionParamVideo::CMotionParamVideo() { m_nPageType = 6; }

void CMotionParamVideo::LoadRegions(const Json::Value& data) { m_Regions.Load(data); }

CString CMotionParamVideo::GetRegionsJson() { return RegionsAnswer(m_Regions.Regions()); }

void CMotionParamVideo::DrawRegions(HDC dc, int width, int height, int, int) {
  // Any other mode draws nothing. Only the rectangles need the surface size, as the grid is laid
  // out in client size.
  if (m_Regions.m_nMotionMode == kMotionGridMode) DrawMotionGrid(dc, ClientSize(), m_Regions);
  if (m_Regions.m_nMotionMode == kMotionRectMode) DrawMotionRects(dc, width, height, ClientSize(), m_Regions);
}

void CMotionParamVideo::OnMouseMove(UINT, POINT point) { MotionMove(*this, m_Regions, point); }
void CMotionParamVideo::OnLButtonDown(UINT, POINT point) { MotionPress(*this, m_Regions, point); }
void CMotionParamVideo::OnLButtonUp(UINT, POINT) { MotionRelease(*this, m_Regions); }
