/*
 * Connects the clip window in m_Clip to an editor passed in with the calls. Loading copies the
 * picture size to the editor, drawing scales the window from that size to the surface, and the
 * mouse calls go on with the editor's client size. Press confines the cursor and Release frees it,
 * so the two belong together.
 */
#include "region/ClipEngine.h"

#include "region/MotionDraw.h"
#include "region/RegionDraw.h"

namespace {

// Scales by multiplying before dividing, in 32-bit unsigned arithmetic, and drops the fraction:
// 101 of 704 on a surface of 352 gives 50. ref must not be zero.
int ClipScale(long long v, int surface, int ref) {
  return static_cast<int>(static_cast<std::uint32_t>(surface) * static_cast<std::uint32_t>(v) /
                          static_cast<std::uint32_t>(ref));
}

}  // namespace

void ClipEngine::Load(const Json::Value& data, CParamVideo& editor) {
  m_Clip.Load(data);
  editor.m_nRefWidth = m_Clip.m_nRefWidth;
  editor.m_nRefHeight = m_Clip.m_nRefHeight;
}

void ClipEngine::Draw(HDC dc, int width, int height, CParamVideo&) {
  const ClipRegion& c = m_Clip;
  const int left = ClipScale(c.m_rcClip.left, width, c.m_nRefWidth);
  const int top = ClipScale(c.m_rcClip.top, height, c.m_nRefHeight);
  // Width and height are scaled on their own and added to the scaled corner, so rounding does not
  // change the drawn size as the window moves.
  BlendRect(dc,
            RECT{left, top, left + ClipScale(c.m_nClipW, width, c.m_nRefWidth),
                 top + ClipScale(c.m_nClipH, height, c.m_nRefHeight)},
            kRegionRed, 100);
}

void ClipEngine::Press(CParamVideo& editor, POINT p, UINT) {
  ConfineCursor(editor);
  m_Clip.Press(editor.ClientSize(), p);
}

void ClipEngine::Move(CParamVideo& editor, POINT p, UINT keys) { m_Clip.Move(editor.ClientSize(), p, keys); }

void ClipEngine::Release(CParamVideo&, POINT) {
  FreeCursor();
  m_Clip.Release();
}
