/*
 * Keeps one rectangle in reference space and lets the mouse draw, resize or move it. Press decides
 * which of these may happen, each Move applies the step since the previous point, and Release ends
 * the gesture. Client points go through ToRef first, so the limits and the JSON use reference
 * units alone.
 */
#include "region/OneRectRegion.h"

#include <algorithm>

#include "platform/Cursor.h"
#include "region/RegionGeometry.h"
#include "region/RegionRead.h"
#include "region/SizingHandles.h"

namespace {

bool Empty(const RECT& r) { return r.right == r.left || r.bottom == r.top; }

const SizingHandle* HandleAt(const SizingOrder& order, const RECT& r, POINT p, int tx, int ty) {
  if (Empty(r)) return nullptr;  // nothing to take hold of
  return SizingHandleAt(order, r, p, tx, ty);
}

}  // namespace

void OneRectRegion::Load(const Json::Value& data) {
  m_rcRegion = RegionRect(data, m_keys.left, m_keys.top, m_keys.width, m_keys.height);
}

Json::Value OneRectRegion::Regions() const {
  Json::Value out(Json::objectValue);
  out[m_keys.left] = m_rcRegion.left;
  out[m_keys.top] = m_rcRegion.top;
  out[m_keys.width] = Json::Int64{m_rcRegion.right} - m_rcRegion.left;
  out[m_keys.height] = Json::Int64{m_rcRegion.bottom} - m_rcRegion.top;
  return out;
}

// Truncates: at a client width of 352, x 110 becomes 704 * 110 / 352 = 220. The product is taken
// in 64 bits, and a client without area gives the point back unscaled rather than divide by 0.
POINT OneRectRegion::ToRef(SIZE client, POINT p) const {
  if (client.cx <= 0 || client.cy <= 0) return p;
  return POINT{static_cast<LONG>(static_cast<long long>(m_nRefWidth) * p.x / client.cx),
               static_cast<LONG>(static_cast<long long>(m_nRefHeight) * p.y / client.cy)};
}

void OneRectRegion::Press(SIZE client, POINT p) {
  const POINT ref = ToRef(client, p);
  m_ptPress = m_ptCur = m_ptPrev = ref;
  m_bDrawing = false;
  if (Empty(m_rcRegion)) {
    m_rcRegion = RECT{ref.x, ref.y, ref.x, ref.y};
    m_bHasRect = false;
    m_bDrawing = true;
  }
  // A rectangle just started at the press point is still empty, so a first drag never counts as a
  // press inside.
  m_bPressInside = !Empty(m_rcRegion) && BoxContains(m_rcRegion, ref);
}

int OneRectRegion::Move(SIZE client, POINT p, UINT keys) {
  const POINT ref = ToRef(client, p);
  m_ptPrev = m_ptCur;
  m_ptCur = ref;
  // Ten client pixels in reference units, 20 at a client width of 352, so the handles feel equally
  // large at any window size.
  const int tx = client.cx > 0 ? m_nRefWidth * 10 / client.cx : 10;
  const int ty = client.cy > 0 ? m_nRefHeight * 10 / client.cy : 10;
  RECT& r = m_rcRegion;
  const SizingHandle* hover = HandleAt(kSizingCursorOrder, r, ref, tx, ty);
  int cursor = hover ? hover->cursor : IDC_ARROW;
  m_bOwnCursor = hover != nullptr;
  // The points have already advanced, so steps made with other keys held are skipped and not
  // caught up later.
  if (keys != MK_LBUTTON) return cursor;
  if (m_bDrawing && !m_bHasRect) {
    // The first drag: the band from the press to the pointer, whichever
    // way it goes.
    r = RECT{std::min(m_ptPress.x, ref.x), std::min(m_ptPress.y, ref.y), std::max(m_ptPress.x, ref.x),
             std::max(m_ptPress.y, ref.y)};
    m_bOwnCursor = true;
    return IDC_CROSS;
  }
  const int dx = m_ptCur.x - m_ptPrev.x, dy = m_ptCur.y - m_ptPrev.y;
  // The handle is looked up anew on each move, so resizing goes on only while the pointer stays
  // within a handle's box.
  if (const SizingHandle* h = HandleAt(kSizingDragOrder, r, ref, tx, ty)) {
    const RECT old = r;
    // A step that would leave the picture or make the side too short is refused, not clamped: with
    // sides 100 and 120 and tx 10, left may reach 109 but not 110.
    if (h->edges & kSizeLeft && old.left + dx >= 0 && old.left + dx < old.right - tx) r.left = old.left + dx;
    if (h->edges & kSizeTop && old.top + dy >= 0 && old.top + dy < old.bottom - ty) r.top = old.top + dy;
    if (h->edges & kSizeRight && old.right + dx >= 0 && old.left + tx < old.right + dx && old.right + dx <= m_nRefWidth)
      r.right = old.right + dx;
    if (h->edges & kSizeBottom && old.bottom + dy >= 0 && old.top + ty < old.bottom + dy &&
        old.bottom + dy <= m_nRefHeight)
      r.bottom = old.bottom + dy;
    return cursor;
  }
  if (m_bPressInside) {
    m_bOwnCursor = true;
    if (r.left + dx >= 0 && r.top + dy >= 0 && r.right + dx <= m_nRefWidth && r.bottom + dy <= m_nRefHeight)
      r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    return IDC_SIZEALL;
  }
  return cursor;
}

void OneRectRegion::Release() {
  m_bPressInside = false;
  m_bDrawing = false;
  if (!Empty(m_rcRegion)) m_bHasRect = true;
  m_bOwnCursor = false;
}
