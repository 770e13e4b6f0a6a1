/*
 * Hands the editor's mouse gestures to the items and keeps the cursor confined from press to
 * release. Moves are skipped while the client has no area to limit them.
 */
#include "region/OsdEngine.h"

#include "region/MotionDraw.h"

OsdSpace OsdSpaceOf(const CParamVideo& editor) {
  const SIZE client = editor.ClientSize();
  return OsdSpace{client.cx, client.cy, editor.m_nRefWidth, editor.m_nRefHeight};
}

void OsdEngine::Press(CParamVideo& editor, POINT p, UINT) {
  m_items.Press(p);
  ConfineCursor(editor);
}

void OsdEngine::Move(CParamVideo& editor, POINT p, UINT keys) {
  const OsdSpace space = OsdSpaceOf(editor);
  if (space.cw > 0 && space.ch > 0) m_items.Move(keys, p, space);
}

void OsdEngine::Release(CParamVideo&, POINT) { FreeCursor(); }
