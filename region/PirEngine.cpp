/*
 * Connects the PIR regions to the window. The mode sends each mouse event either to the shared
 * motion functions or to the six-vertex area. In area mode a press confines the cursor and the
 * release frees it, so the two must come in pairs. Drawing also writes state: it stores the check
 * box rectangle that a later press is tested against.
 */
#include "region/PirEngine.h"

#include "platform/Cursor.h"
#include "platform/Dc.h"
#include "region/MotionDraw.h"
#include "region/RegionDraw.h"
#include "region/RegionGeometry.h"

namespace {

// The control's cursor resources 207 and 208 have no image of their own
// here: the vertex shows the all-ways sizing cursor, the body the hand.
HCURSOR PirCursor(int id) {
  if (id == kPirVertexCursor) return LoadCursorW(nullptr, IDC_SIZEALL);
  if (id == kPirBodyCursor) return LoadCursorW(nullptr, IDC_HAND);
  // IDC_ARROW, which PirRegions::Move returns off the body, takes this path.
  return LoadCursorW(nullptr, id);
}

}  // namespace

void PirEngine::Draw(HDC dc, int width, int height, CParamVideo& editor) {
  MotionRegions& m = m_Regions.m_Motion;
  if (m_Regions.Mode() == kMotionGridMode) DrawMotionGrid(dc, SIZE{width, height}, m);
  if (m_Regions.Mode() == kMotionRectMode) DrawMotionRects(dc, width, height, editor.ClientSize(), m);
  if (m_Regions.Mode() == kPirMode) DrawRule(dc, width, height, editor.ClientSize());
}

void PirEngine::DrawRule(HDC dc, int width, int height, SIZE client) {
  if (!dc || client.cx <= 0 || client.cy <= 0) return;
  PirArea& area = m_Regions.m_DetectAreas[0];
  POINT at[kPirVertices];
  for (int i = 0; i < kPirVertices; ++i) at[i] = m_Regions.ToClient(client, area.vertices[i]);
  const COLORREF color = area.bSelect ? kRegionRed : kRegionYellow;
  for (int i = 0; i < kPirVertices; ++i) {
    const int j = (i + 1) % kPirVertices;
    // Stopping at the first unset vertex leaves an open chain while the area is being drawn: with
    // vertices 0 to 2 set, edges 0-1 and 1-2 appear. The provisional vertex has bSet as well, so
    // the last edge follows the mouse.
    if (!area.vertices[i].bSet) break;
    if (!area.vertices[j].bSet) break;
    DrawLine(dc, color, ScaleToSurface(at[i].x, width, client.cx), ScaleToSurface(at[i].y, height, client.cy),
             ScaleToSurface(at[j].x, width, client.cx), ScaleToSurface(at[j].y, height, client.cy));
  }
  if (!area.bComplete) return;
  RECT check{}, number{};
  PirCheckAndNumberBoxes(client, at[0].x, at[0].y, &check, &number);
  DrawBoxFrame(dc, check.left, check.top, check.right, check.bottom);
  if (area.bSelect) {
    for (const POINT& p : at) DrawHandle(dc, HandleBox(p.x, p.y));
    DrawCheckMark(dc, check.left, check.top, check.right, check.bottom);
  }
  area.rcCheck = check;
  DrawRuleNumber(dc, 0, number);
}

void PirEngine::Move(CParamVideo& editor, POINT point, UINT) {
  if (m_Regions.Mode() != kPirMode) return MotionMove(editor, m_Regions.m_Motion, point);
  if (int cursor = m_Regions.Move(editor.ClientSize(), point)) SetCursor(PirCursor(cursor));
}

void PirEngine::Press(CParamVideo& editor, POINT point, UINT) {
  if (m_Regions.Mode() != kPirMode) return MotionPress(editor, m_Regions.m_Motion, point);
  ConfineCursor(editor);
  POINT cursor{};
  // Press needs two points in client coordinates: the event's point places a vertex, while the
  // live cursor position is tried against the check box.
  GetCursorPos(&cursor);
  ScreenToClient(editor.m_hWnd, &cursor);
  m_Regions.Press(editor.ClientSize(), point, cursor);
}

void PirEngine::Release(CParamVideo& editor, POINT point) {
  if (m_Regions.Mode() != kPirMode) return MotionRelease(editor, m_Regions.m_Motion);
  FreeCursor();
  m_Regions.Release(editor.ClientSize(), point);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}
