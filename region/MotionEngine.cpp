/*
 * Hands loading, drawing and the mouse to m_Regions and the shared motion functions, adding only
 * the choice of page colours and of what to draw by mode.
 */
#include "region/MotionEngine.h"

#include "region/MotionDraw.h"

void MotionEngine::Load(const Json::Value& data, CParamVideo&) {
  m_Regions.Load(data);
  if (m_bPageColours) m_Regions.LoadColours(data);
}

void MotionEngine::Draw(HDC dc, int width, int height, CParamVideo& editor) {
  // The grid is laid out in client size, while the rectangles are scaled to the surface.
  if (m_Regions.m_nMotionMode == kMotionGridMode) DrawMotionGrid(dc, editor.ClientSize(), m_Regions);
  if (m_Regions.m_nMotionMode == kMotionRectMode) DrawMotionRects(dc, width, height, editor.ClientSize(), m_Regions);
}

void MotionEngine::Press(CParamVideo& editor, POINT p, UINT) { MotionPress(editor, m_Regions, p); }
void MotionEngine::Move(CParamVideo& editor, POINT p, UINT) { MotionMove(editor, m_Regions, p); }
void MotionEngine::Release(CParamVideo& editor, POINT) { MotionRelease(editor, m_Regions); }
