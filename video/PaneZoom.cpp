/*
 * Keeps a pane's zoom view in surface pixels, narrowing it with each accepted drag, and turns a
 * view into the picture pixels to cut from each side.
 */
#include "video/PaneZoom.h"

#include <algorithm>

namespace {
constexpr int kMinimumView = 10;
}

RECT NormalizedRect(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

bool PaneZoom::Release(const RECT& drag, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  const RECT d = NormalizedRect(drag);
  RECT next = d;
  // A drag inside a zoom covers only part of the view, so it is scaled by view size over surface
  // size: on 400 pixels with view 100..300 the factor is 0.5, and a drag 100..300 gives 150..250.
  if (!Empty()) {
    const double sx = static_cast<double>(m_view.right - m_view.left) / width;
    const double sy = static_cast<double>(m_view.bottom - m_view.top) / height;
    next.left = m_view.left + static_cast<int>(d.left * sx);
    next.top = m_view.top + static_cast<int>(d.top * sy);
    next.right = next.left + static_cast<int>((d.right - d.left) * sx);
    next.bottom = next.top + static_cast<int>((d.bottom - d.top) * sy);
  }
  // Checked after mapping, so nested zooms can't shrink the view below 10 pixels.
  if (next.right - next.left < kMinimumView || next.bottom - next.top < kMinimumView) return false;
  m_view = next;
  return true;
}

bool PaneZoom::CutFor(const RECT& view, int width, int height, int pictureWidth, int pictureHeight,
                      ViewCutPixels& cut) {
  if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return false;
  const RECT v = NormalizedRect(view);
  const double w = width, h = height;
  cut.left = static_cast<int>(pictureWidth * (v.left / w));
  // Measured from the far edge: 704 * (1 - 300 / 400) = 176.
  cut.right = static_cast<int>(pictureWidth * (1 - v.right / w));
  cut.top = static_cast<int>(pictureHeight * (v.top / h));
  cut.bottom = static_cast<int>(pictureHeight * (1 - v.bottom / h));
  return true;
}
