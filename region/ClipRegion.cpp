/*
 * Keeps a fixed-size window inside a reference picture. Load sets the picture and window, Press
 * takes hold, Move shifts by pointer differences in reference points, and Regions reports the
 * result.
 */
#include "region/ClipRegion.h"

#include "region/RegionGeometry.h"
#include "region/RegionRead.h"

// Keys that are absent leave the present values standing. The order matters: the size is applied
// to the corner from "rect", and the fit is then tested against the new picture size.
void ClipRegion::Load(const Json::Value& data) {
  if (JsonHas(data, "rect")) m_rcClip = RegionRect(data["rect"], "x", "y", "w", "h");
  // A picture without width or height has nothing to scale against.
  if (JsonHas(data, "res_w") && JsonHas(data, "res_h")) {
    const std::uint32_t w = RegionUnsigned(data, "res_w"), h = RegionUnsigned(data, "res_h");
    constexpr auto kMost = static_cast<std::uint32_t>(kMostRegionCoordinate);
    if (w > 0 && h > 0 && w <= kMost && h <= kMost) {
      m_nRefWidth = static_cast<int>(w);
      m_nRefHeight = static_cast<int>(h);
    }
  }
  if (JsonHas(data, "w") && JsonHas(data, "h")) {
    m_nClipW = RegionCoordinate(data, "w");
    m_nClipH = RegionCoordinate(data, "h");
    m_rcClip.right = m_rcClip.left + m_nClipW;
    m_rcClip.bottom = m_rcClip.top + m_nClipH;
    // A window that overhangs goes to the origin with its size kept: left 600 and width 200 reach
    // 800 in a 704 picture. The sums are widened so that they cannot overflow.
    if (static_cast<long long>(m_nRefWidth) < static_cast<long long>(m_rcClip.left) + m_nClipW ||
        static_cast<long long>(m_nRefHeight) < static_cast<long long>(m_rcClip.top) + m_nClipH)
      m_rcClip = RECT{0, 0, m_nClipW, m_nClipH};
  }
}

Json::Value ClipRegion::Regions() const {
  Json::Value out;
  Json::Value& rect = out["rect"];
  rect["h"] = Json::Int64{m_rcClip.bottom} - m_rcClip.top;
  rect["w"] = Json::Int64{m_rcClip.right} - m_rcClip.left;
  rect["x"] = m_rcClip.left;
  rect["y"] = m_rcClip.top;
  return out;
}

POINT ClipRegion::ToRef(SIZE client, POINT p) const {
  // Without a client area there is nothing to divide by, so the point is returned unscaled.
  if (client.cx <= 0 || client.cy <= 0) return p;
  return POINT{static_cast<LONG>(static_cast<long long>(m_nRefWidth) * p.x / client.cx),
               static_cast<LONG>(static_cast<long long>(m_nRefHeight) * p.y / client.cy)};
}

void ClipRegion::Press(SIZE client, POINT p) {
  // Both points start equal, so the first move is measured from the press.
  m_ptPrev = m_ptCur = ToRef(client, p);
  if (BoxContains(m_rcClip, m_ptCur)) m_bDragging = true;
}

void ClipRegion::Move(SIZE client, POINT p, UINT keys) {
  // The keys must be exactly the left button; with Shift or Ctrl held as well the window stays
  // put.
  if (keys != MK_LBUTTON || !m_bDragging) return;
  // The points advance even if the step is refused below, so refused travel is not made up later:
  // at left 10, a step of -15 is dropped and a following +5 gives 15.
  m_ptPrev = m_ptCur;
  m_ptCur = ToRef(client, p);
  const long long left = static_cast<long long>(m_rcClip.left) + m_ptCur.x - m_ptPrev.x;
  const long long top = static_cast<long long>(m_rcClip.top) + m_ptCur.y - m_ptPrev.y;
  // A step that leaves the picture on one axis is dropped on both. A window larger than the
  // picture therefore cannot be moved.
  if (left < 0 || top < 0 || left + m_nClipW > m_nRefWidth || top + m_nClipH > m_nRefHeight) return;
  m_rcClip = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left) + RectWidth(m_rcClip),
                  static_cast<LONG>(top) + RectHeight(m_rcClip)};
}
