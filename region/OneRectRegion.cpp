#include "region/OneRectRegion.h"

#include <algorithm>

#include "platform/Cursor.h"
#include "region/RegionRead.h"

namespace {

enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

struct Handle {
  int edges;
  int cursor;
};
constexpr Handle kCursorOrder[] = {
    {kLeft | kTop, IDC_SIZENWSE},
    {kRight | kBottom, IDC_SIZENWSE},
    {kRight | kTop, IDC_SIZENESW},
    {kLeft | kBottom, IDC_SIZENESW},
    {kLeft, IDC_SIZEWE},
    {kRight, IDC_SIZEWE},
    {kTop, IDC_SIZENS},
    {kBottom, IDC_SIZENS},
};
constexpr Handle kDragOrder[] = {
    {kLeft, IDC_SIZEWE},
    {kRight, IDC_SIZEWE},
    {kTop, IDC_SIZENS},
    {kBottom, IDC_SIZENS},
    {kLeft | kTop, IDC_SIZENWSE},
    {kRight | kTop, IDC_SIZENESW},
    {kLeft | kBottom, IDC_SIZENESW},
    {kRight | kBottom, IDC_SIZENWSE},
};

bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool Empty(const RECT& r) { return r.right == r.left || r.bottom == r.top; }

RECT Box(const RECT& r, int edges, int tx, int ty) {
  const int x0 = edges & kLeft ? r.left - tx : edges & kRight ? r.right - tx : r.left + tx;
  const int x1 = edges & kLeft ? r.left + tx : edges & kRight ? r.right + tx : r.right - tx;
  const int y0 = edges & kTop ? r.top - ty : edges & kBottom ? r.bottom - ty : r.top + ty;
  const int y1 = edges & kTop ? r.top + ty : edges & kBottom ? r.bottom + ty : r.bottom - ty;
  return RECT{x0, y0, x1, y1};
}

template <size_t N>
const Handle* HandleAt(const Handle (&order)[N], const RECT& r, POINT p, int tx, int ty) {
  if (Empty(r)) return nullptr;  // nothing to take hold of
  for (const Handle& h : order)
    if (Holds(Box(r, h.edges, tx, ty), p)) return &h;
  return nullptr;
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
  m_bPressInside = !Empty(m_rcRegion) && Holds(m_rcRegion, ref);
}

int OneRectRegion::Move(SIZE client, POINT p, UINT keys) {
  const POINT ref = ToRef(client, p);
  m_ptPrev = m_ptCur;
  m_ptCur = ref;
  const int tx = client.cx > 0 ? m_nRefWidth * 10 / client.cx : 10;
  const int ty = client.cy > 0 ? m_nRefHeight * 10 / client.cy : 10;
  RECT& r = m_rcRegion;
  const Handle* hover = HandleAt(kCursorOrder, r, ref, tx, ty);
  int cursor = hover ? hover->cursor : IDC_ARROW;
  m_bOwnCursor = hover != nullptr;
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
  if (const Handle* h = HandleAt(kDragOrder, r, ref, tx, ty)) {
    const RECT old = r;
    if (h->edges & kLeft && old.left + dx >= 0 && old.left + dx < old.right - tx) r.left = old.left + dx;
    if (h->edges & kTop && old.top + dy >= 0 && old.top + dy < old.bottom - ty) r.top = old.top + dy;
    if (h->edges & kRight && old.right + dx >= 0 && old.left + tx < old.right + dx && old.right + dx <= m_nRefWidth)
      r.right = old.right + dx;
    if (h->edges & kBottom && old.bottom + dy >= 0 && old.top + ty < old.bottom + dy && old.bottom + dy <= m_nRefHeight)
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
