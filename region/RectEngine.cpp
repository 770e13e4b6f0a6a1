/*
 * Draws and edits a single rectangle that m_Region keeps in reference coordinates. Mouse points
 * are passed on with the client size, and Draw scales the rectangle back to that size. Press
 * confines the cursor; Release frees it and restores the arrow.
 */
#include "region/RectEngine.h"

#include "platform/Cursor.h"
#include "region/MotionDraw.h"
#include "region/RegionDraw.h"

namespace {

// The 64-bit product comes before the division: 352 of 704 in a client 1000 wide gives 500.
int RectToClient(LONG v, int client, int ref) { return static_cast<int>(static_cast<long long>(client) * v / ref); }

}  // namespace

void RectEngine::Draw(HDC dc, int, int, CParamVideo& editor) {
  const SIZE client = editor.ClientSize();
  const RECT& r = m_Region.m_rcRegion;
  if (!dc || client.cx <= 0 || client.cy <= 0 || r.right == r.left || r.bottom == r.top) return;
  const int rw = m_Region.m_nRefWidth, rh = m_Region.m_nRefHeight;
  BlendRect(dc,
            RECT{RectToClient(r.left, client.cx, rw), RectToClient(r.top, client.cy, rh),
                 RectToClient(r.right, client.cx, rw), RectToClient(r.bottom, client.cy, rh)},
            kRegionRed, 50);
}

void RectEngine::Press(CParamVideo& editor, POINT p, UINT) {
  ConfineCursor(editor);
  m_Region.Press(editor.ClientSize(), p);
}

void RectEngine::Move(CParamVideo& editor, POINT p, UINT keys) {
  SetCursor(LoadCursorW(nullptr, m_Region.Move(editor.ClientSize(), p, keys)));
}

void RectEngine::Release(CParamVideo&, POINT) {
  FreeCursor();
  m_Region.Release();
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}
